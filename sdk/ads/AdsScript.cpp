// The script screen tests answer the facade with: what is available per occasion and how a shown
// advert ends, answered through the delayed-call service after the scripted time.
#include "framework/logging/Log.h"
#include "sdk/ads/AdsState.h"

namespace SDKManager {

using detail::State;

namespace {
// Guards the array index: a value without a name has no entry in scripts.
bool InRange(AdVariant variant) { return !AdVariantName(variant).empty(); }
}  // namespace

void Ads::SetScript(AdVariant variant, AdScript script) {
    if (!InRange(variant)) return;
    // One script switches the whole facade over. Occasions that were given none keep the default
    // AdScript, which is unavailable.
    State().scripted = true;
    State().scripts[static_cast<size_t>(variant)] = script;
}

const AdScript& Ads::Script(AdVariant variant) {
    // Static because a reference to it is returned. An unknown occasion reads as unavailable.
    static const AdScript none;
    return InRange(variant) ? State().scripts[static_cast<size_t>(variant)] : none;
}

// Pending callbacks are dropped without being called. nextSerial keeps running, so a rewarded
// answer scheduled before this reset cannot match a request made after it.
void Ads::ResetScript() {
    detail::AdsState& s = State();
    s.scripted = false;
    s.scripts = {};
    s.requests.clear();
    s.scriptedRewardedSerial = 0;
    s.rewardedPending = s.interstitialPending = false;
    s.videoCallback = nullptr;
    s.videoStartedCallback = nullptr;
    s.interstitialAdCallback = nullptr;
}

bool Ads::scripted() { return State().scripted; }

const std::vector<AdRequest>& Ads::Requests() { return State().requests; }

int Ads::RequestCount(AdVariant variant) {
    int n = 0;
    for (const AdRequest& r : State().requests) n += r.variant == variant;
    return n;
}

namespace detail {

void ScriptedShowRewarded(AdVariant variant, Ads::RewardCallback callback, Ads::Callback start) {
    AdsState& s = State();
    // Serials start at 1, which leaves 0 free to mean that no scripted rewarded request is
    // waiting.
    const std::uint64_t serial = s.nextSerial++;
    s.scriptedRewardedSerial = serial;
    // Takes the script branch of the check, so review mode still refuses a scripted advert.
    const bool offered = Ads::IsRewardedAvailable(variant, "");
    Record({variant, true, offered});
    if (!offered) {
        Later([serial, callback = std::move(callback)] {
            if (State().scriptedRewardedSerial == serial) State().scriptedRewardedSerial = 0;
            if (callback) callback(false);
        });
        return;
    }
    // Copied at show time, so a later SetScript does not change how this advert ends.
    const AdScript script = Ads::Script(variant);
    Ads::isWatchingAd = true;
    Later(
        [serial, script, callback = std::move(callback), start = std::move(start)] {
            AdsState& now = State();
            if (now.scriptedRewardedSerial != serial) return;  // a newer scripted request took over
            now.scriptedRewardedSerial = 0;
            Ads::isWatchingAd = false;
            // The start callback runs at answer time, just before the outcome, and is skipped for
            // an advert that failed to display.
            if (script.outcome != AdOutcome::Failed && start) start();
            if (callback) callback(script.outcome == AdOutcome::Watched);
        },
        script.answerAfter);
}

// Uses neither a serial nor the pending slot, so overlapping scripted interstitials each answer
// their own callback.
void ScriptedShowInterstitial(AdVariant variant, Ads::Callback callback) {
    const bool offered = Ads::IsInterstitialAvailable(variant, "");
    Record({variant, false, offered});
    if (!offered) {
        Later([callback = std::move(callback)] {
            if (callback) callback();
        });
        return;
    }
    Talvex::Log::Info("Interstitial Show");
    Ads::isWatchingAd = true;
    const AdScript script = Ads::Script(variant);
    Later(
        [script, callback = std::move(callback)] {
            Ads::isWatchingAd = false;
            // Watched and Closed both mean the advert was on screen, so the elapsed time restarts;
            // Failed leaves it running.
            if (script.outcome != AdOutcome::Failed) Ads::timeFromLastInterstitial = 0;
            if (callback) callback();
        },
        script.answerAfter);
}

}  // namespace detail
}  // namespace SDKManager
