// The facade's start-up: the SDK's advert events turned into the pending callbacks, the remote
// switches for the interstitial resets, and the watched-ads counter.
#include <algorithm>
#include <string>
#include <utility>

#include "framework/utility/CInvoker.h"
#include "sdk/ads/AdsState.h"
#include "sdk/core/Analytics.h"
#include "sdk/core/Mivex.h"
#include "sdk/core/RemoteParameters.h"

namespace SDKManager {

using detail::AdsState;
using detail::State;
using Zentari::HyperCasual::Mivex;

namespace {

void EndRewarded(bool watched) {
    AdsState& s = State();
    // The callback is taken out and the slot freed before it runs, so the callback can ask for
    // another rewarded advert without being refused as a second pending request.
    Ads::RewardCallback callback = std::exchange(s.videoCallback, nullptr);
    s.videoStartedCallback = nullptr;
    s.rewardedPending = false;
    if (callback) callback(watched);
    Ads::adFinished.Raise();
    Ads::isWatchingAd = false;
}

// Pacing is reset and the slot freed before the callback runs, so a caller that asks again from
// inside it sees the new counters. A failed display leaves the pacing as it was.
void EndInterstitial(bool closed) {
    AdsState& s = State();
    Ads::adFinished.Raise();
    Ads::isWatchingAd = false;
    if (closed) Ads::ResetInterstitialTracking(true);
    Ads::Callback callback = std::exchange(s.interstitialAdCallback, nullptr);
    s.interstitialPending = false;
    if (callback) callback();
}

void SetRemoteParameters() {
    const auto [resetFound, reset] = RemoteParameters::GetParameter("RESET_INTERSTITIAL_INTERVAL", false);
    const auto [queueFound, queue] = RemoteParameters::GetParameter("RV_RESET_INT_QUEUE", false);
    Ads::resetInterstitialInterval = reset;
    Ads::resetInterstitialQueue = queue;
    // Until both parameters have been found, the read is repeated every second. A missing one
    // counts as false in the meantime.
    if (!resetFound || !queueFound) Talvex::CInvoker::InvokeDelayed([] { SetRemoteParameters(); }, 1.0f);
}

void CountWatched() {
    const int total = Ads::adsWatched() + 1;
    Ads::SetAdsWatched(total);
    // Only totals listed in adsWatchedToTrack send the event: going from 19 to 20 sends Count
    // "20", while 21 sends nothing.
    if (std::find(Ads::adsWatchedToTrack.begin(), Ads::adsWatchedToTrack.end(), total) != Ads::adsWatchedToTrack.end())
        Analytics::TrackEvent("ADS_WATCHED", {{"Count", std::to_string(total)}});
}

}  // namespace

void Ads::SetupPMEvents() {
    AdsState& s = State();
    // A second call would subscribe every handler twice and end each advert twice.
    if (s.eventsHooked) return;
    s.eventsHooked = true;
    s.sdkEvents.push_back(Mivex::VideoSuccessEvent.Subscribe([] {
        // The reset comes before EndRewarded, so the reward callback already sees the new pacing.
        if (resetInterstitialInterval) ResetInterstitialTracking(resetInterstitialQueue);
        EndRewarded(true);
    }));
    s.sdkEvents.push_back(Mivex::VideoCancelEvent.Subscribe([] { EndRewarded(false); }));
    s.sdkEvents.push_back(Mivex::VideoFailEvent.Subscribe([] { EndRewarded(false); }));
    s.sdkEvents.push_back(Mivex::VideoDisplayEvent.Subscribe([] {
        // Taking the callback out of the slot means a repeated display event cannot start it
        // twice.
        if (Callback start = std::exchange(State().videoStartedCallback, nullptr)) start();
        adStarted.Raise();
        isWatchingAd = true;
    }));
    s.sdkEvents.push_back(Mivex::InterstitialDisplayEvent.Subscribe([] {
        adStarted.Raise();
        isWatchingAd = true;
    }));
    s.sdkEvents.push_back(Mivex::InterstitialCloseEvent.Subscribe([] { EndInterstitial(true); }));
    s.sdkEvents.push_back(Mivex::InterstitialFailEvent.Subscribe([] { EndInterstitial(false); }));
}

void Ads::Init() {
    if (RemoteParameters::IsRemoteConfigReady())
        SetRemoteParameters();
    else
        State().remoteFetched = RemoteParameters::onRemoteConfigFetched.Subscribe([] {
            State().remoteFetched.Unsubscribe();
            SetRemoteParameters();
        });
    // Clear drops whatever subscribed to adFinished earlier, so other listeners must subscribe
    // after the first Init. The flag keeps a repeated Init from clearing them again.
    if (!hookedAdCounter) {
        adFinished.Clear();
        State().watchedCounter = adFinished.Subscribe([] { CountWatched(); });
        hookedAdCounter = true;
    }
}

}  // namespace SDKManager
