#pragma once
// The advert mediation SDK on a desktop: "the test network". It keeps the calls and callbacks the
// mediation provider relies on and behaves as its scenario (MediationScenario.h) says.
//
//   MediationSdk::SetScenario(ParseMediationScenario("fill=0.8,init=2").scenario);
//   auto sub = MediationSdk::OnSdkInitialized.Subscribe([] { MediationSdk::LoadRewardedAd(unit); });
//   MediationSdk::SetSdkKey(key);
//   MediationSdk::InitializeSdk();          // initialised `init` seconds of real time later
//   MediationSdk::ShowRewardedAd(unit, "RV_REVIVE");
//
// Every callback arrives on a later frame than the call that caused it, through the engine's
// main-thread queue, never inside the call; the reset of process-wide state drops the ones still
// queued. A load fills or not after `delay` seconds, in load order from the scenario's pattern or its
// seeded random source, so a run is repeatable. A shown advert pays ecpm/1000 USD at display
// (the revenue-paid callback of its format).
//
// A full-screen advert on screen is a state (CurrentShow) the window draws as a panel with a
// countdown and a close button. With nobody at the window (the default), the scenario ends it:
// watched to the end after `duration`, closed early half way, or failed to display. A window calls
// SetAttended(true), then CloseShow() and ClickShow() from its buttons; closing once the countdown
// has run out counts as watched. A rewarded advert grants its reward only when watched to the end.
//
// The event log records every call and callback; the SDK key and the user id only as present.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Notification.h"
#include "platform/MediationScenario.h"

namespace platform {

struct MediationAdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;  // "INTER", "REWARDED" or "BANNER"
    std::string networkName;
    std::string placement;
    double revenue = 0;  // USD of this impression
};

struct MediationErrorInfo {
    int code = 0;
    std::string message;
};

struct MediationReward {
    std::string label;
    int amount = 0;
};

enum class MediationAdFormat { Interstitial, Rewarded, Banner };
enum class BannerPosition { BottomCenter, TopCenter };

struct MediationShowState {
    MediationAdFormat format = MediationAdFormat::Interstitial;
    std::string adUnitIdentifier;
    std::string placement;
    double remainingSeconds = 0;  // the countdown; 0 once it may be closed as watched
};

class MediationSdk {
public:
    static constexpr std::string_view kStandIn = "mediation";
    static constexpr const char* kNetworkName = "TestNetwork";
    static constexpr int kNoFill = 204;
    static constexpr int kNotInitialized = -5201;
    static constexpr int kNotReady = -24;
    static constexpr int kAlreadyShowing = -23;
    static constexpr int kDisplayFailed = -4205;

    // Until the run ends. Applies to loads and shows started after the call. A run that sets none
    // reads the setting MediationScenario::kSettingKey when the SDK is initialised; with no setting
    // either, nothing fills (MediationScenario::Unconfigured).
    static void SetScenario(MediationScenario scenario);
    static MediationScenario Scenario();

    static void SetUserId(const std::string& userId);
    static void SetSdkKey(const std::string& sdkKey);
    static void SetHasUserConsent(bool hasConsent);
    static void SetDoNotSell(bool doNotSell);
    // A second call while initialising or initialised asks nothing more.
    static void InitializeSdk();
    static bool IsInitialized();

    static void LoadInterstitial(const std::string& adUnitId);
    static bool IsInterstitialReady(const std::string& adUnitId);
    static void ShowInterstitial(const std::string& adUnitId, const std::string& placement);
    static void LoadRewardedAd(const std::string& adUnitId);
    static bool IsRewardedAdReady(const std::string& adUnitId);
    static void ShowRewardedAd(const std::string& adUnitId, const std::string& placement);

    // Creating the banner loads it (fill per the scenario); a shown banner that has loaded pays one
    // impression per show.
    static void CreateBanner(const std::string& adUnitId, BannerPosition position);
    static void ShowBanner(const std::string& adUnitId);
    static void HideBanner(const std::string& adUnitId);
    static bool IsBannerVisible(const std::string& adUnitId);

    // The full-screen advert on screen, if any (displayed and not yet hidden).
    static std::optional<MediationShowState> CurrentShow();
    // Someone is at the window: shows wait for CloseShow instead of ending by the scenario.
    static void SetAttended(bool attended);
    static void CloseShow();
    static void ClickShow();

    // Callbacks, raised on the main thread on a later frame than the call that caused them.
    static engine::Notification<> OnSdkInitialized;
    static engine::Notification<std::string, MediationAdInfo> OnInterstitialLoaded;
    static engine::Notification<std::string, MediationErrorInfo> OnInterstitialLoadFailed;
    static engine::Notification<std::string, MediationErrorInfo, MediationAdInfo> OnInterstitialDisplayFailed;
    static engine::Notification<std::string, MediationAdInfo> OnInterstitialDisplayed;
    static engine::Notification<std::string, MediationAdInfo> OnInterstitialClicked;
    static engine::Notification<std::string, MediationAdInfo> OnInterstitialHidden;
    static engine::Notification<std::string, MediationAdInfo> OnRewardedLoaded;
    static engine::Notification<std::string, MediationErrorInfo> OnRewardedLoadFailed;
    static engine::Notification<std::string, MediationErrorInfo, MediationAdInfo> OnRewardedDisplayFailed;
    static engine::Notification<std::string, MediationAdInfo> OnRewardedDisplayed;
    static engine::Notification<std::string, MediationAdInfo> OnRewardedClicked;
    static engine::Notification<std::string, MediationAdInfo> OnRewardedHidden;
    static engine::Notification<std::string, MediationReward, MediationAdInfo> OnRewardedReceivedReward;
    static engine::Notification<std::string, MediationAdInfo> OnBannerLoaded;
    static engine::Notification<std::string, MediationErrorInfo> OnBannerLoadFailed;
    static engine::Notification<std::string, MediationAdInfo> OnBannerClicked;
    static engine::Notification<std::string, MediationAdInfo> OnInterstitialRevenuePaid;
    static engine::Notification<std::string, MediationAdInfo> OnRewardedRevenuePaid;
    static engine::Notification<std::string, MediationAdInfo> OnBannerRevenuePaid;
    // The test network has no rewarded-interstitial format; the callback exists for the provider.
    static engine::Notification<std::string, MediationAdInfo> OnRewardedInterstitialRevenuePaid;

    // Loads answered so far in this run (filled or not).
    static std::size_t LoadsAnswered();
};

}  // namespace platform
