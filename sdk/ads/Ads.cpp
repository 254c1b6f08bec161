/*
 * Decides whether an advert may be offered and hands accepted requests to Mivex. The show methods
 * run the availability check themselves, record the request, and then either schedule a refusal or
 * fill the pending slot in AdsState before calling Mivex. That slot stays taken until an SDK event
 * reaches EndRewarded or EndInterstitial, which empty it and run the stored callback. Once a
 * script is set, checks and shows branch off to it before any remote switch or pacing rule is
 * read. The statics here hold the pacing and display state that the event handlers and start-up
 * hooks also change.
 */
#include "sdk/ads/Ads.h"

#include <cctype>
#include <utility>

#include "engine/core/SettingsStore.h"
#include "framework/logging/Log.h"
#include "framework/utility/CInvoker.h"
#include "sdk/ads/AdsState.h"
#include "sdk/core/Mivex.h"
#include "sdk/core/RemoteParameters.h"
#include "sdk/core/SDKManager.h"

namespace SDKManager {

using Zentari::HyperCasual::Mivex;

// True means a no-fill report has gone out for the occasion and no ready advert has been seen
// since. It is used only with check_no_fill_once_per_variant on.
std::map<AdVariant, bool> Ads::isPlacementShown;
// Raised by one on each call of the countSecondFromLastInterstitial hook, and compared with
// INTERSTITIAL_AD_TIME_INTERVAL.
int Ads::timeFromLastInterstitial = 0;
// Counts unscripted ShowInterstitial calls since the last reset, refused ones included.
int Ads::interstitialCount = 0;
bool Ads::resetInterstitialInterval = false;
// Passed as resetTime when a rewarded advert succeeds, so it decides whether the elapsed time is
// zeroed along with the count.
bool Ads::resetInterstitialQueue = false;
bool Ads::isWatchingAd = false;
bool Ads::banerIsActive = false;
bool Ads::hookedAdCounter = false;
engine::Notification<> Ads::adStarted;
engine::Notification<> Ads::adFinished;
engine::Notification<const std::string&> Ads::noFillReported;

namespace detail {

// The state is built on the first call, so it can be used whatever order the files' statics are
// initialised in.
AdsState& State() {
    static AdsState state;
    return state;
}

void Record(AdRequest request) {
    std::vector<AdRequest>& requests = State().requests;
    // A full list drops its oldest entry first: request 1025 pushes out request 1.
    if (requests.size() >= kRequestsKept) requests.erase(requests.begin());
    requests.push_back(request);
}

void Later(std::function<void()> fn, float delaySeconds) {
    Talvex::CInvoker::InvokeDelayed(std::move(fn), delaySeconds);
}

}  // namespace detail

using detail::State;

namespace {

bool ReviewMode() { return Zentari::HyperCasual::SDKManager::reviewMode; }

std::string Lower(std::string_view text) {
    std::string out(text);
    // tolower is undefined for negative values other than EOF, and a plain char may be negative,
    // hence the cast to unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool Flag(std::string_view key, bool defaultValue) { return RemoteParameters::GetParameter(key, defaultValue).second; }
int Number(std::string_view key, int defaultValue) { return RemoteParameters::GetParameter(key, defaultValue).second; }

bool NoAdsForTheInstallation() {
    // wasDestroyed is tested first, so the instance is not touched after teardown. With no facade
    // the answer is false, meaning adverts are not ruled out here.
    const Mivex* facade = Mivex::wasDestroyed ? nullptr : Mivex::instance.get();
    return facade && facade->noAds;
}

void ReportNoFill(AdVariant variant) {
    const std::string placement = Lower(AdVariantName(variant));
    Mivex::TrackNoRewardedVideo(placement);
    Ads::noFillReported.Raise(placement);
}

}  // namespace

bool Ads::adsDisabled() { return engine::Settings::Get().GetInt(kAdsDisabledKey, 0) == 1; }
int Ads::adsWatched() { return engine::Settings::Get().GetInt(kAdsWatchedKey, 0); }
void Ads::SetAdsWatched(int total) { engine::Settings::Get().SetInt(kAdsWatchedKey, total); }
bool Ads::rewardedPending() { return State().rewardedPending; }
bool Ads::interstitialPending() { return State().interstitialPending; }

bool Ads::IsRewardedAvailable(AdVariant variant, const std::string& suffix) {
    // An interstitial occasion is refused before the script or the SDK is consulted.
    if (!IsRewardedVariant(variant)) return false;
    if (State().scripted) return !ReviewMode() && Script(variant).available;
    if (ReviewMode()) return false;
    if (!Flag("video_active", true)) return false;
    const std::string name = Lower(AdVariantName(variant));
    // The switch name uses the lower-case member name without the suffix, for example
    // "rewarded_disabled_rv_revive". The SDK placement below keeps its capitals and takes the
    // suffix.
    if (Flag("rewarded_disabled_" + name, false)) return false;
    const bool ready = Mivex::IsRewardedReady(std::string(AdVariantName(variant)) + suffix);
    if (!Flag("check_no_fill", true)) return ready;
    if (!Flag("check_no_fill_once_per_variant", false)) {
        // In this mode each check that finds nothing ready sends a report, so a screen that polls
        // sends one per poll.
        if (!ready) ReportNoFill(variant);
        return ready;
    }
    // Reports once per dry spell. Not ready, not ready, ready, not ready gives: report, silence,
    // flag cleared, report.
    auto entry = isPlacementShown.find(variant);
    if (ready) {
        if (entry != isPlacementShown.end()) entry->second = false;
        return true;
    }
    if (entry != isPlacementShown.end() && entry->second) return false;
    isPlacementShown[variant] = true;
    ReportNoFill(variant);
    return false;
}

void Ads::ShowRewarded(AdVariant variant, RewardCallback callback, const std::string& suffix,
                       Callback videoStartCallback) {
    detail::AdsState& s = State();
    if (s.scripted) return detail::ScriptedShowRewarded(variant, std::move(callback), std::move(videoStartCallback));
    // A request while another is pending is answered at once and leaves the pending one alone.
    const bool offered = !s.rewardedPending && IsRewardedAvailable(variant, "");
    // Refused requests are recorded too, with offered set to false.
    detail::Record({variant, true, offered});
    if (!offered) {
        detail::Later([callback = std::move(callback), start = std::move(videoStartCallback)] {
            if (callback) callback(false);
            if (start) start();
        });
        return;
    }
    // The slot and both callbacks are stored before Mivex is called, so an event raised during
    // that call already finds them.
    s.rewardedPending = true;
    s.videoCallback = std::move(callback);
    s.videoStartedCallback = std::move(videoStartCallback);
    Mivex::ShowRewarded(std::string(AdVariantName(variant)) + suffix);
}

bool Ads::IsInterstitialAvailable(AdVariant variant, const std::string& /*suffix*/) {
    // A value outside the enumeration has an empty name and is refused here, before it could form
    // a switch key or a placement.
    if (AdVariantName(variant).empty() || IsRewardedVariant(variant)) return false;
    if (State().scripted) return !ReviewMode() && Script(variant).available;
    if (ReviewMode()) return false;
    if (!Flag("INTERSTITIALS_ACTIVE", true)) return false;
    if (Flag("interstitials_disabled_" + Lower(AdVariantName(variant)), false)) return false;
    // The SDK shows nothing for an installation without adverts; offering one would leave the caller
    // waiting for a close that never comes.
    if (adsDisabled() || NoAdsForTheInstallation()) return false;
    const int dependency = Number("INTERSTITIAL_AD_INTERVAL_DEPENDENCY", 1);
    // With dependency 1 both limits must be met; with another value either one is enough. At 30
    // elapsed and a count of 2, the defaults refuse in the first mode (30 < 60) but pass in the
    // second, because the count has reached 2. Both modes read the same keys and differ in their
    // defaults.
    if (dependency == 1) {
        if (timeFromLastInterstitial < Number("INTERSTITIAL_AD_TIME_INTERVAL", 60)) return false;
        if (interstitialCount < Number("INTERSTITIAL_AD_FREQUENCY_INTERVAL", 1)) return false;
    } else if (timeFromLastInterstitial < Number("INTERSTITIAL_AD_TIME_INTERVAL", 3600) &&
               interstitialCount < Number("INTERSTITIAL_AD_FREQUENCY_INTERVAL", 2)) {
        return false;
    }
    return Mivex::IsInterstitialReady(std::string(AdVariantName(variant)));
}

void Ads::ShowInterstitial(AdVariant variant, Callback callback) {
    detail::AdsState& s = State();
    if (s.scripted) return detail::ScriptedShowInterstitial(variant, std::move(callback));
    // Counted before the check, so the request counts towards its own frequency limit: from 0 it
    // becomes 1, which meets the default of 1.
    ++interstitialCount;
    const bool offered = !s.interstitialPending && IsInterstitialAvailable(variant, "");
    detail::Record({variant, false, offered});
    if (!offered) {
        detail::Later([callback = std::move(callback)] {
            if (callback) callback();
        });
        return;
    }
    s.interstitialPending = true;
    s.interstitialAdCallback = std::move(callback);
    Talvex::Log::Info("Interstitial Show");
    Mivex::ShowInterstitial(std::string(AdVariantName(variant)));
}

void Ads::ResetInterstitialTracking(bool resetTime) {
    Talvex::Log::Info(std::string("Resetting Interstitial, time too? ") + (resetTime ? "True" : "False"));
    if (resetTime) timeFromLastInterstitial = 0;
    interstitialCount = 0;
}

void Ads::ShowBanner() {
    if (ReviewMode() || banerIsActive || !Flag("BANNERS_ACTIVE", true) || adsDisabled()) return;
    banerIsActive = true;
    Mivex::ShowBanner();
}

void Ads::HideBanner() {
    if (banerIsActive) Mivex::HideBanner();
}

engine::Routine Ads::DelayedShowBanner(float waitTime) {
    co_await engine::Wait(waitTime);
    if (RemoteParameters::IsRemoteConfigReady()) {
        ShowBanner();
        co_return;
    }
    // The subscription is kept in the shared state because this routine ends here, before the
    // fetch arrives. The handler unsubscribes itself first, so later fetches do not ask for the
    // banner again.
    State().bannerOnFetch = RemoteParameters::onRemoteConfigFetched.Subscribe([] {
        State().bannerOnFetch.Unsubscribe();
        ShowBanner();
    });
}

void Ads::ResetState() {
    ResetScript();
    detail::AdsState& s = State();
    // This also returns eventsHooked to false, so the next SetupPMEvents subscribes to the SDK
    // events again.
    s = detail::AdsState{};
    isPlacementShown.clear();
    timeFromLastInterstitial = 0;
    interstitialCount = 0;
    resetInterstitialInterval = resetInterstitialQueue = false;
    isWatchingAd = false;
    banerIsActive = false;
    hookedAdCounter = false;
    adStarted.Clear();
    adFinished.Clear();
    noFillReported.Clear();
}

}  // namespace SDKManager
