#pragma once
// The one way the game's screens reach adverts. A screen names the occasion
// (AdVariant), asks whether an advert can be offered, asks for it to be shown
// and gets the outcome back through the callback it gave.
//
// Until the SDK's advert mechanisms are in, the facade is answered by a script
// per occasion (is an advert available, how does it end, how long it takes),
// which tests set; by default nothing is available, so the program plays
// without adverts. The operations and what a caller can rely on stay when the
// mechanisms replace the script:
// - Every answer arrives on a later frame through the delayed-call service,
//   never inside the show call, and survives a scene load (so a caller whose
//   screen can go away must guard its callback).
// - ShowRewarded ends with one callback(true) when the advert was watched to
//   the reward, or one callback(false) when none was available, or it was
//   closed early or failed. A second rewarded request replaces a pending one,
//   whose callbacks are then never called.
// - ShowInterstitial ends with exactly one call of its callback (when given),
//   whether an advert showed or not, so a caller may wait for it.
// - In review mode nothing is available.
#include <array>
#include <functional>
#include <string>
#include <vector>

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

// One request the facade was asked for, for tests and the tester's log.
struct AdRequest {
    AdVariant variant = AdVariant::RV_MENU_UPGRADE;
    bool rewarded = false;
    bool offered = false;  // an advert was available and shown
};

class Ads {
public:
    using RewardCallback = std::function<void(bool watched)>;
    using Callback = std::function<void()>;

    static bool IsRewardedAvailable(AdVariant variant, const std::string& suffix = "");
    static void ShowRewarded(AdVariant variant, RewardCallback callback, const std::string& suffix = "",
                             Callback videoStartCallback = {});
    // The suffix plays no part; kept so callers read the same for both kinds.
    static bool IsInterstitialAvailable(AdVariant variant, const std::string& suffix = "");
    static void ShowInterstitial(AdVariant variant, Callback callback = {});

    // Start-up seams the SDK calls; nothing to hook yet.
    static void SetupPMEvents();
    static void Init();
    static void DelayedShowBanner(float seconds);

    // Seconds since start or since the last interstitial closed; the SDK's game timer adds one per second.
    static int timeFromLastInterstitial;
    // An advert is on screen.
    static bool isWatchingAd;

    // ---- the script that answers for now
    static void SetScript(AdVariant variant, AdScript script);
    static const AdScript& Script(AdVariant variant);
    // Nothing available, no requests recorded, nothing pending.
    static void ResetScript();
    static const std::vector<AdRequest>& Requests();
    // Requests of this occasion so far.
    static int RequestCount(AdVariant variant);

private:
    static bool ScriptedAvailable(AdVariant variant);
};

}  // namespace SDKManager
