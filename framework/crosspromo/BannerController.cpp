/*
 * Connects banner objects with the plug-in that displays them. GetAdForPlacement builds a banner
 * and stores it by identifier; the plug-in later reports by that identifier, either through the
 * registered BannerCommunication receiver or through HandleAdEvent, and both routes end in the
 * same On... methods, which look the banner up and forward the event. Initialize must run before
 * callbacks can arrive, and a banner stays in banners_ until the plug-in reports it unloaded.
 */
#include "framework/crosspromo/BannerController.h"

#include <utility>

#include "framework/crosspromo/AdEventData.h"
#include "framework/logging/Log.h"
#include "platform/WebViewAds.h"

namespace Talvex::CrossPromo {

BannerController* BannerController::controller = nullptr;
BannerSize BannerController::supportedBannerSize{};

void ResetBannerControllerState() {
    BannerController::controller = nullptr;
    BannerController::supportedBannerSize = BannerSize{};
}

// Deinitialize clears the receiver's controller pointer, so a callback that comes after it is
// logged and goes no further.
void BannerCommunication::OnBannerFailedToShow(const std::string& id) {
    Log::InfoFormat("[CP] Managed - OnBannerFailedToShow `{0}`", id);
    if (controller) controller->OnAdExecuted(id, false);
}

void BannerCommunication::OnBannerShown(const std::string& id) {
    Log::InfoFormat("[CP] Managed - OnBannerShown `{0}`", id);
    if (controller) controller->OnAdExecuted(id, true);
}

void BannerCommunication::OnBannerClicked(const std::string& id) {
    Log::InfoFormat("[CP] Managed - OnBannerClicked `{0}`", id);
    if (controller) controller->OnAdClicked(id);
}

void BannerCommunication::OnBannerOverriden(const std::string& id) {
    Log::InfoFormat("[CP] Managed - OnBannerOverriden `{0}`", id);
    if (controller) controller->OnAdOverriden(id);
}

void BannerCommunication::OnBannerUnloaded(const std::string& id) {
    Log::InfoFormat("[CP] Managed - OnBannerUnloaded `{0}`", id);
    if (controller) controller->OnBannerUnloaded(id);
}

void BannerCommunication::Receive(const std::string& method, const std::string& id) {
    if (method == "OnBannerFailedToShow") return OnBannerFailedToShow(id);
    if (method == "OnBannerShown") return OnBannerShown(id);
    if (method == "OnBannerClicked") return OnBannerClicked(id);
    if (method == "OnBannerOverriden") return OnBannerOverriden(id);
    if (method == "OnBannerUnloaded") return OnBannerUnloaded(id);
    Log::Error("[CP] Unrecognized banner callback " + method + " for banner with id " + id);
}

BannerController::BannerController(ControllerContext context, AdDispatch dispatch)
    : AdUnitControllerBase(std::move(context)), dispatch_(std::move(dispatch)) {}

BannerController::~BannerController() {
    // Only the current class-wide controller deinitialises itself here. An older instance
    // destroyed after a newer one was initialised must not remove the receiver the newer one
    // registered under the same name.
    if (controller == this) Deinitialize();
}

void BannerController::Initialize() {
    controller = this;
    // One bad dimension resets both: a size of 0 by 90 becomes 320 by 50, not 320 by 90.
    if (supportedBannerSize.width <= 0 || supportedBannerSize.height <= 0) supportedBannerSize = BannerSize{};
    if (!bannerCommunication_) bannerCommunication_ = std::make_shared<BannerCommunication>();
    bannerCommunication_->controller = this;
    // The registration holds only a weak pointer, so it does not keep the receiver alive, and a
    // callback after the receiver is destroyed does nothing.
    platform::WebViewAds::RegisterReceiver(BannerCommunication::kReceiverName,
                                           [receiver = std::weak_ptr<BannerCommunication>(bannerCommunication_)](
                                               const std::string& method, const std::string& id) {
                                               if (auto alive = receiver.lock()) alive->Receive(method, id);
                                           });
}

void BannerController::Deinitialize() {
    if (controller == this) controller = nullptr;
    if (bannerCommunication_) bannerCommunication_->controller = nullptr;
    platform::WebViewAds::UnregisterReceiver(BannerCommunication::kReceiverName);
}

std::shared_ptr<IAd> BannerController::GetAdForPlacement(const std::string& placement) {
    const std::optional<AdData> ad = NextAdvertForPlacement(placement);
    if (!ad) return nullptr;
    auto banner = std::make_shared<Banner>(AdObjectCore::For(AdUnit::Banner, *ad, placement, dispatch_));
    // The map shares ownership, so the plug-in's callbacks still find the banner after the caller
    // has dropped its pointer.
    banners_[banner->identifier()] = banner;
    return banner;
}

// Returning a shared pointer by value keeps the banner alive for the whole callback, even if a
// handler it triggers leads to its removal from the map.
std::shared_ptr<Banner> BannerController::Find(const std::string& id) const {
    const auto found = banners_.find(id);
    return found == banners_.end() ? nullptr : found->second;
}

void BannerController::OnAdExecuted(const std::string& id, bool success) {
    if (auto banner = Find(id)) banner->OnExecuted(success);
}

void BannerController::OnAdClicked(const std::string& id) {
    if (auto banner = Find(id)) banner->Click();
}

// Only logs, because Banner::Hide raises Hidden itself; raising it here as well would notify
// listeners twice.
void BannerController::OnAdHidden(const std::string&) { Log::Info("[CP] Banner hidden."); }

void BannerController::OnAdOverriden(const std::string& id) {
    Log::Warning("[CP] You've shown another banner w/o properly destroying previous banner.");
    if (auto banner = Find(id)) banner->MarkOverridden();
}

// Drops the controller's share only; a caller still holding the banner keeps a valid object, but
// later callbacks for this identifier no longer reach it.
void BannerController::OnBannerUnloaded(const std::string& id) { banners_.erase(id); }

void BannerController::HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data) {
    if (!controller) {
        Log::Error("[CP] Banner event received, but the controller is not set!");
        return;
    }
    if (eventId == "click") return controller->OnAdClicked(adId);
    if (eventId == "hidden") return controller->OnAdHidden(adId);
    // The data text carries the outcome, so a "shown" event whose flag parses as false takes the
    // same path as OnBannerFailedToShow.
    if (eventId == "shown") return controller->OnAdExecuted(adId, ParseAdEventFlag(data));
    if (eventId == "override") return controller->OnAdOverriden(adId);
    if (eventId == "unloaded") return controller->OnBannerUnloaded(adId);
    Log::Error("[CP] Unrecognized ad event " + eventId + " for banner with id " + adId + " and data: " + data);
}

}  // namespace Talvex::CrossPromo
