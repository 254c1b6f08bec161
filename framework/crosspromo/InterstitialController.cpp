/*
 * Connects the web-view plug-in's callbacks with the interstitial objects they concern.
 * GetAdForPlacement() files each new object under its identifier; callbacks arrive either by
 * method name through the communication object or as event strings through HandleAdEvent(), and
 * both ways end in the same three handlers, which look the identifier up. Initialize() must run
 * before callbacks can reach a controller, and the latest one initialised takes over the
 * class-wide pointer.
 */
#include "framework/crosspromo/InterstitialController.h"

#include <utility>

#include "framework/crosspromo/AdEventData.h"
#include "framework/logging/Log.h"
#include "platform/WebViewAds.h"

namespace Talvex::CrossPromo {

InterstitialController* InterstitialController::controller = nullptr;

void InterstitialCommunication::OnAdFailedToShow(const std::string& id) {
    Log::InfoFormat("[CP] Managed - OnAdFailedToShow `{0}`", id);
    if (controller) controller->OnAdExecuted(id, false);
}

void InterstitialCommunication::OnAdShown(const std::string& id) {
    Log::InfoFormat("[CP] Managed - OnAdShown `{0}`", id);
    if (controller) controller->OnAdExecuted(id, true);
}

void InterstitialCommunication::OnAdClicked(const std::string& id) {
    Log::InfoFormat("[CP] Managed - OnAdClicked `{0}`", id);
    if (controller) controller->OnAdClicked(id);
}

void InterstitialCommunication::OnAdHidden(const std::string& id) {
    Log::InfoFormat("[CP] Managed - OnAdHidden `{0}`", id);
    if (controller) controller->OnAdHidden(id);
}

// Names are compared exactly. "OnAdShown" and "OnAdFailedToShow" both lead to OnAdExecuted(), with
// true and false.
void InterstitialCommunication::Receive(const std::string& method, const std::string& id) {
    if (method == "OnAdFailedToShow") return OnAdFailedToShow(id);
    if (method == "OnAdShown") return OnAdShown(id);
    if (method == "OnAdClicked") return OnAdClicked(id);
    if (method == "OnAdHidden") return OnAdHidden(id);
    Log::Error("[CP] Unrecognized interstitial callback " + method + " for interstitial with id " + id);
}

InterstitialController::InterstitialController(ControllerContext context, AdDispatch dispatch)
    : AdUnitControllerBase(std::move(context)), dispatch_(std::move(dispatch)) {}

InterstitialController::~InterstitialController() {
    // A controller that a later Initialize() replaced must not clean up here: it would unregister
    // the receiver name that its successor is using.
    if (controller == this) Deinitialize();
}

void InterstitialController::Initialize() {
    controller = this;
    // The communication object is kept over Deinitialize(), so initialising again reuses it and
    // only sets its pointer anew.
    if (!platformProxy_) platformProxy_ = std::make_shared<InterstitialCommunication>();
    platformProxy_->controller = this;
    // The registration holds the receiver weakly. The controller is its owner, so a callback that
    // comes after the controller is gone finds nothing to lock and is dropped.
    platform::WebViewAds::RegisterReceiver(InterstitialCommunication::kReceiverName,
                                           [receiver = std::weak_ptr<InterstitialCommunication>(platformProxy_)](
                                               const std::string& method, const std::string& id) {
                                               if (auto alive = receiver.lock()) alive->Receive(method, id);
                                           });
}

// Clears both pointers, so a callback still under way is logged but goes no further. The known
// interstitials stay in the map and can be found again after another Initialize().
void InterstitialController::Deinitialize() {
    if (controller == this) controller = nullptr;
    if (platformProxy_) platformProxy_->controller = nullptr;
    platform::WebViewAds::UnregisterReceiver(InterstitialCommunication::kReceiverName);
}

std::shared_ptr<IAd> InterstitialController::GetAdForPlacement(const std::string& placement) {
    const std::optional<AdData> ad = NextAdvertForPlacement(placement);
    if (!ad) return nullptr;
    auto interstitial =
        std::make_shared<Interstitial>(AdObjectCore::For(AdUnit::Interstitial, *ad, placement, dispatch_));
    // The map shares ownership: an interstitial lives on when its caller lets go of it, and
    // Destroy() does not take it out.
    activeAds_[interstitial->identifier()] = interstitial;
    return interstitial;
}

std::shared_ptr<Interstitial> InterstitialController::Find(const std::string& id) const {
    const auto found = activeAds_.find(id);
    return found == activeAds_.end() ? nullptr : found->second;
}

void InterstitialController::OnAdExecuted(const std::string& id, bool success) {
    auto ad = Find(id);
    if (!ad) {
        Log::Warning("Received an 'executed' event for interstitial which is no longer available.");
        return;
    }
    ad->OnExecuted(success);
}

void InterstitialController::OnAdClicked(const std::string& id) {
    auto ad = Find(id);
    if (!ad) {
        Log::Warning("Received a 'clicked' event for interstitial which is no longer available.");
        return;
    }
    ad->Click();
}

void InterstitialController::OnAdHidden(const std::string& id) {
    auto ad = Find(id);
    if (!ad) {
        Log::Warning("Received a 'hidden' event for interstitial which is no longer available.");
        return;
    }
    // Erased before Hide(), so a repeated hidden callback for this identifier ends in the warning
    // above instead of raising Hidden again. The local pointer keeps the object alive for the
    // call.
    activeAds_.erase(id);
    ad->Hide();
}

void InterstitialController::HandleAdEvent(const std::string& adId, const std::string& eventId,
                                           const std::string& data) {
    if (!controller) {
        Log::Error("[CP] Interstitial event received, but the controller is not set!");
        return;
    }
    if (eventId == "click") return controller->OnAdClicked(adId);
    if (eventId == "hidden") return controller->OnAdHidden(adId);
    // This event carries its outcome in the data: a flag parsed as false is handled as a failure
    // to show.
    if (eventId == "shown") return controller->OnAdExecuted(adId, ParseAdEventFlag(data));
    Log::Error("[CP] Unrecognized ad event " + eventId + " for interstitial with id " + adId + " and data: " + data);
}

}  // namespace Talvex::CrossPromo
