#include "sdk/ads/Ads.h"

#include <cstdint>
#include <utility>

#include "framework/logging/Log.h"
#include "framework/utility/CInvoker.h"
#include "sdk/core/SDKManager.h"

namespace SDKManager {

int Ads::timeFromLastInterstitial = 0;
bool Ads::isWatchingAd = false;

namespace {

struct FacadeState {
    std::array<AdScript, kAdVariantCount> scripts{};
    std::vector<AdRequest> requests;
    // The rewarded request whose answer is still awaited; a newer request replaces it.
    std::uint64_t pendingRewarded = 0;
    std::uint64_t nextSerial = 1;
};

FacadeState& State() {
    static FacadeState state;
    return state;
}

bool InRange(AdVariant variant) { return !AdVariantName(variant).empty(); }

bool ReviewMode() { return Zentari::HyperCasual::SDKManager::reviewMode; }

}  // namespace

void Ads::SetScript(AdVariant variant, AdScript script) {
    if (!InRange(variant)) return;
    State().scripts[static_cast<size_t>(variant)] = script;
}

const AdScript& Ads::Script(AdVariant variant) {
    static const AdScript none;
    return InRange(variant) ? State().scripts[static_cast<size_t>(variant)] : none;
}

void Ads::ResetScript() { State() = FacadeState{}; }

const std::vector<AdRequest>& Ads::Requests() { return State().requests; }

int Ads::RequestCount(AdVariant variant) {
    int n = 0;
    for (const AdRequest& r : State().requests) n += r.variant == variant;
    return n;
}

bool Ads::ScriptedAvailable(AdVariant variant) { return !ReviewMode() && Script(variant).available; }

bool Ads::IsRewardedAvailable(AdVariant variant, const std::string& /*suffix*/) {
    return IsRewardedVariant(variant) && ScriptedAvailable(variant);
}

bool Ads::IsInterstitialAvailable(AdVariant variant, const std::string& /*suffix*/) {
    return InRange(variant) && !IsRewardedVariant(variant) && ScriptedAvailable(variant);
}

void Ads::ShowRewarded(AdVariant variant, RewardCallback callback, const std::string& suffix,
                       Callback videoStartCallback) {
    FacadeState& state = State();
    const std::uint64_t serial = state.nextSerial++;
    state.pendingRewarded = serial;
    const bool offered = IsRewardedAvailable(variant, suffix);
    state.requests.push_back({variant, true, offered});
    if (!offered) {
        // Answered once, with false, and never from inside this call.
        Talvex::CInvoker::InvokeDelayed(
            [serial, callback = std::move(callback)] {
                if (State().pendingRewarded == serial) State().pendingRewarded = 0;
                if (callback) callback(false);
            },
            0.0f);
        return;
    }
    const AdScript script = Script(variant);
    isWatchingAd = true;
    Talvex::CInvoker::InvokeDelayed(
        [serial, script, callback = std::move(callback), start = std::move(videoStartCallback)] {
            FacadeState& s = State();
            if (s.pendingRewarded != serial) return;  // replaced by a newer request
            s.pendingRewarded = 0;
            isWatchingAd = false;
            if (script.outcome != AdOutcome::Failed && start) start();
            if (callback) callback(script.outcome == AdOutcome::Watched);
        },
        script.answerAfter);
}

void Ads::ShowInterstitial(AdVariant variant, Callback callback) {
    const bool offered = IsInterstitialAvailable(variant, "");
    State().requests.push_back({variant, false, offered});
    if (!offered) {
        Talvex::CInvoker::InvokeDelayed(
            [callback = std::move(callback)] {
                if (callback) callback();
            },
            0.0f);
        return;
    }
    Talvex::Log::Info("Interstitial Show");
    isWatchingAd = true;
    const AdScript script = Script(variant);
    Talvex::CInvoker::InvokeDelayed(
        [script, callback = std::move(callback)] {
            isWatchingAd = false;
            // A closed interstitial restarts the pacing time; a failed one does not.
            if (script.outcome != AdOutcome::Failed) timeFromLastInterstitial = 0;
            if (callback) callback();
        },
        script.answerAfter);
}

void Ads::SetupPMEvents() {}

void Ads::Init() {}

void Ads::DelayedShowBanner(float /*seconds*/) {}

}  // namespace SDKManager
