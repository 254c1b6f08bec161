/*
 * Shows one rewarded advert and leaves clicks, impressions and show results to the core object
 * that holds its state; Hide and the plug-in's hidden event both end in HideWithResult.
 */
#include "framework/crosspromo/Rewarded.h"

#include <utility>

#include "framework/crosspromo/RewardedListener.h"
#include "platform/WebViewAds.h"

namespace Talvex::CrossPromo {

Rewarded::Rewarded(AdObjectCore core) : core_(std::move(core)) { core_.unit = AdUnit::Rewarded; }

void Rewarded::Show() {
    if (const auto json = core_.PrepareShow("rewarded"))
        platform::WebViewRewarded::ShowRewarded(core_.identifier, core_.localHostAssetUrl, *json,
                                                std::make_shared<RewardedListener>());
}

void Rewarded::Click() { core_.Click(weak_from_this(), Clicked); }

void Rewarded::Hide() { HideWithResult(false); }

void Rewarded::Destroy() { core_.isDestroyed = true; }

void Rewarded::Impress() { core_.Impress(); }

void Rewarded::OnExecuted(bool success) { core_.Executed(*this, success); }

void Rewarded::HideWithResult(bool grant) {
    // Both fields are set before the events are raised, so a handler that reads isDestroyed or
    // GrantReward already sees the final values.
    core_.isDestroyed = true;
    grantReward_ = grant;
    HiddenWithResult.Raise(grant);
    Hidden.Raise();
}

}  // namespace Talvex::CrossPromo
