#pragma once
// What the facade's files share and callers never see: the pending request slots, the script, and
// the subscriptions of the start-up calls.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Notification.h"
#include "sdk/ads/Ads.h"

namespace SDKManager::detail {

struct AdsState {
    // The pending rewarded request (its callbacks) and interstitial request.
    bool rewardedPending = false;
    Ads::RewardCallback videoCallback;
    Ads::Callback videoStartedCallback;
    bool interstitialPending = false;
    Ads::Callback interstitialAdCallback;

    std::vector<AdRequest> requests;

    bool scripted = false;
    std::array<AdScript, kAdVariantCount> scripts{};
    std::uint64_t scriptedRewardedSerial = 0;
    std::uint64_t nextSerial = 1;

    bool eventsHooked = false;
    std::vector<engine::Subscription> sdkEvents;
    engine::Subscription remoteFetched;
    engine::Subscription bannerOnFetch;
    engine::Subscription watchedCounter;
};

AdsState& State();

// Keeps the newest requests only, so a long session does not grow the list without bound.
inline constexpr std::size_t kRequestsKept = 1024;
void Record(AdRequest request);

// Answers on the next frame (never inside the caller's call).
void Later(std::function<void()> fn, float delaySeconds = 0);

void ScriptedShowRewarded(AdVariant variant, Ads::RewardCallback callback, Ads::Callback start);
void ScriptedShowInterstitial(AdVariant variant, Ads::Callback callback);

}  // namespace SDKManager::detail
