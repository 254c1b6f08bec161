#pragma once
// The one way the game's screens reach adverts. A screen names the occasion (AdVariant), asks whether
// an advert can be offered, asks for it to be shown and gets the outcome back through its callback.
// On top of the SDK facade (Mivex) it adds the game's policy: remote switches per occasion,
// interstitial pacing by time and count, store-review mode, the ads-disabled flags ("adsDisabled" and
// the installation's "Mivex_NO_ADS"), no-fill reports for rewarded adverts, the watched counter
// ("adsWatched.total", "ADS_WATCHED" at the totals in adsWatchedToTrack) and the banner request.
//
// What a caller can rely on:
// - ShowRewarded ends with one callback(true) when the advert was watched to the reward, or one
//   callback(false) when none was available, it was closed early or it failed (provided the network
//   reports an outcome; the facade sets no time limit of its own). ShowInterstitial ends with one call
//   of its callback (when given), at once when no advert is offered, else when the advert closes or
//   fails.
// - No answer comes from inside the call that asked: an answer given at once arrives on the next
//   frame through the delayed-call service.
// - One request of each kind is pending at a time. A request made while another of its kind is pending
//   is answered at once (false, for a rewarded one) and leaves the pending one alone, so an answer
//   never reaches the wrong request; a request answered at once never holds the pending slot.
// - In review mode nothing is offered.
//
// Screen tests can answer the facade with a script per occasion instead (SetScript): from the first
// SetScript of a run until ResetScript, the script alone decides what is available and how a shown
// advert ends, and the SDK is not asked.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Notification.h"
#include "engine/core/Routine.h"
#include "sdk/ads/AdVariant.h"

namespace SDKManager {

// How a scripted advert ends once shown.
enum class AdOutcome {
    Watched,  // to the end: a rewarded advert grants its reward
    Closed,   // closed early: no reward
    Failed,   // failed to display: no reward
};

struct AdScript {
    bool available = false;
    AdOutcome outcome = AdOutcome::Watched;
    float answerAfter = 0;  // real seconds from the show call to the answer (at least the next frame)
};

// One request the facade was asked for, in order (scripted or not; the newest 1024).
struct AdRequest {
    AdVariant variant = AdVariant::RV_MENU_UPGRADE;
    bool rewarded = false;
    bool offered = false;  // an advert was available and asked to show
};

class Ads {
public:
    using RewardCallback = std::function<void(bool watched)>;
    using Callback = std::function<void()>;

    static constexpr const char* kAdsWatchedKey = "adsWatched.total";
    static constexpr const char* kAdsDisabledKey = "adsDisabled";
    static constexpr std::array<int, 19> adsWatchedToTrack{5,  10,  15,  20,  30,  40,  50,  60,  70, 80,
                                                           90, 100, 120, 140, 160, 180, 200, 250, 300};

    static bool IsRewardedAvailable(AdVariant variant, const std::string& suffix = "");
    static void ShowRewarded(AdVariant variant, RewardCallback callback, const std::string& suffix = "",
                             Callback videoStartCallback = {});
    // The suffix plays no part; kept so callers read the same for both kinds.
    static bool IsInterstitialAvailable(AdVariant variant, const std::string& suffix = "");
    static void ShowInterstitial(AdVariant variant, Callback callback = {});
    static void ResetInterstitialTracking(bool resetTime);

    static void ShowBanner();
    static void HideBanner();
    // Waits `waitTime` s of game time, then shows the banner once the remote configuration is ready.
    static engine::Routine DelayedShowBanner(float waitTime);

    // Start-up: SDKManager calls SetupPMEvents at its creation and Init when it starts.
    static void SetupPMEvents();
    static void Init();

    static int adsWatched();
    static void SetAdsWatched(int total);
    static bool adsDisabled();

    // ---- state (process-wide; put back when a run starts and ends)
    static std::map<AdVariant, bool> isPlacementShown;
    static int timeFromLastInterstitial;
    static int interstitialCount;
    static bool resetInterstitialInterval;
    static bool resetInterstitialQueue;
    static bool isWatchingAd;
    static bool banerIsActive;
    static bool hookedAdCounter;
    static engine::Notification<> adStarted;
    static engine::Notification<> adFinished;
    // A no-fill report was sent for the occasion (its lower-case member name).
    static engine::Notification<const std::string&> noFillReported;

    static bool rewardedPending();
    static bool interstitialPending();

    // ---- the script screen tests answer the facade with
    static void SetScript(AdVariant variant, AdScript script);
    static const AdScript& Script(AdVariant variant);
    // Back to the SDK: no script, no requests recorded, nothing pending.
    static void ResetScript();
    static bool scripted();
    static const std::vector<AdRequest>& Requests();
    // Requests of this occasion so far.
    static int RequestCount(AdVariant variant);

    // Everything back to the state of a process start.
    static void ResetState();
};

}  // namespace SDKManager
