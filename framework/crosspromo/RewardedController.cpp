/*
 * Makes rewarded adverts and keeps each in a map under its identifier, so that plug-in events,
 * which carry only text, can be matched to the object they concern. HandleAdEvent picks a handler
 * by event name on the instance set by Initialize, and the handler looks the advert up and
 * forwards to it. The hidden event removes the entry, which ends the routing for that identifier.
 */
#include "framework/crosspromo/RewardedController.h"

#include <utility>

#include "framework/crosspromo/AdEventData.h"
#include "framework/logging/Log.h"

namespace Talvex::CrossPromo {

RewardedController* RewardedController::controller = nullptr;

RewardedController::RewardedController(ControllerContext context, AdDispatch dispatch)
    : AdUnitControllerBase(std::move(context)), dispatch_(std::move(dispatch)) {}

RewardedController::~RewardedController() {
    // Only the registered instance clears the pointer, so an older controller destroyed after a
    // newer one has initialised leaves the newer one in place.
    if (controller == this) controller = nullptr;
}

void RewardedController::Initialize() { controller = this; }

void RewardedController::Deinitialize() {
    if (controller == this) controller = nullptr;
}

std::shared_ptr<IAd> RewardedController::GetAdForPlacement(const std::string& placement) {
    const std::optional<AdData> ad = NextAdvertForPlacement(placement);
    if (!ad) return nullptr;
    auto rewarded = std::make_shared<Rewarded>(AdObjectCore::For(AdUnit::Rewarded, *ad, placement, dispatch_));
    // The map shares ownership, so the advert outlives a caller that drops its pointer while the
    // web view is still showing it.
    activeAds_[rewarded->identifier()] = rewarded;
    return rewarded;
}

std::shared_ptr<Rewarded> RewardedController::Find(const std::string& id) const {
    const auto found = activeAds_.find(id);
    return found == activeAds_.end() ? nullptr : found->second;
}

void RewardedController::OnAdExecuted(const std::string& id, bool success) {
    auto ad = Find(id);
    if (!ad) {
        Log::Warning("Received an 'executed' event for rewarded which is no longer available.");
        return;
    }
    ad->OnExecuted(success);
}

void RewardedController::OnAdClicked(const std::string& id) {
    auto ad = Find(id);
    if (!ad) {
        Log::Warning("Received a 'clicked' event for rewarded which is no longer available.");
        return;
    }
    ad->Click();
}

void RewardedController::OnAdHidden(const std::string& id, bool grantReward) {
    auto ad = Find(id);
    if (!ad) {
        Log::Warning("Received a 'hidden' event for rewarded which is no longer available.");
        return;
    }
    // Erased before the events are raised, so a repeated hidden event, even one sent from inside a
    // handler, finds no advert and cannot grant twice. The local pointer keeps the object alive
    // through the call.
    activeAds_.erase(id);
    ad->HideWithResult(grantReward);
}

void RewardedController::HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data) {
    if (!controller) {
        Log::Error("[CP] Rewarded event received, but the controller is not set!");
        return;
    }
    if (eventId == "click") return controller->OnAdClicked(adId);
    if (eventId == "hidden") return controller->OnAdHidden(adId, ParseAdEventFlag(data));
    if (eventId == "shown") return controller->OnAdExecuted(adId, ParseAdEventFlag(data));
    Log::Error("[CP] Unrecognized ad event " + eventId + " for rewarded with id " + adId + " and data: " + data);
}

}  // namespace Talvex::CrossPromo
