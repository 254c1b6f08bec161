#pragma once
// The SDK facade's doors to the advertising layer (sdk/ads builds on sdk/core, so the facade cannot
// name its types).
//
// Mechanisms and the mediation provider are components that sdk/ads registers with the engine's
// component registry under the names the facade creates them by ("InterstitialMechanism",
// "RewardedMechanism", "BannerMechanism", and the provider type "AppLovinProvider"), each
// implementing the interface below. A build without them simply gets no component: the facade's
// operations then answer false or do nothing, as they do for a missing mechanism.
//
// The ads facade's start-up calls (static members of SDKManager::Ads) are reached through
// AdsStartupHooks, which sdk/ads fills once at load; unfilled hooks do nothing.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Notification.h"
#include "engine/core/Routine.h"

namespace Zentari::HyperCasual {

// The contract of an advertising network adapter. Start-up drives the first three operations; the
// mechanisms use the rest, whose defaults answer as a network with nothing loaded (nothing ready,
// nothing shown, no event).
class IAdsProvider {
public:
    virtual ~IAdsProvider();
    virtual void SetConsent(bool hasConsent) = 0;
    virtual void Initialize(bool autoInterstitialCaching) = 0;
    virtual void StartCachingInterstitial() = 0;

    virtual bool IsInterstitialReady(const std::string& placement);
    virtual void ShowAdWithLocation(const std::string& placement);
    virtual bool IsVideoAvailable(const std::string& placement);
    virtual bool IsVideoShowed();
    virtual void ShowVideo(const std::string& placement);
    virtual void ShowBanner();
    virtual void HideBanner();

    engine::Notification<> AdFailEvent;                                 // an interstitial failed to display
    engine::Notification<> EndOfAdEvent;                                // an interstitial was closed
    engine::Notification<> InterstitialCachedSuccessfulEvent;           // an interstitial loaded
    engine::Notification<> InterstitialCachedFailEvent;                 // an interstitial load failed
    engine::Notification<const std::string&> InterstitialDisplayEvent;  // placement
    engine::Notification<> InterstitialClickedEvent;
    engine::Notification<> GetInterstitialRequestEvent;  // an interstitial load was asked for
    engine::Notification<> VideoCachedSuccessfulEvent;
    engine::Notification<> VideoCachedFailEvent;
    engine::Notification<const std::string&> VideoDisplayEvent;  // placement
    engine::Notification<> VideoSuccessEvent;                    // ended with the reward earned
    engine::Notification<const std::string&> VideoFailEvent;     // placement; could not be shown
    engine::Notification<> VideoCaneceledEvent;                  // ended without reward
    engine::Notification<> VideoClickEvent;
    engine::Notification<> GetVideoRequestEvent;  // a rewarded load was asked for
    engine::Notification<> BannerShowEvent;
    engine::Notification<> BannerHideEvent;
    engine::Notification<> BannerIsNotShownEvent;
    engine::Notification<const std::string&> ClickOnBannerEvent;  // ad unit id
};

class IInterstitialMechanism {
public:
    virtual ~IInterstitialMechanism();
    virtual void Initialize() = 0;
    // The first non-empty provider is kept.
    virtual void SetAdsProvider(IAdsProvider* provider) = 0;
    virtual bool IsInterstitialReady(const std::string& placement) = 0;
    virtual void ShowInterstitial(const std::string& placement) = 0;

    engine::Notification<> InterstitialCloseEvent;
    engine::Notification<const std::string&> InterstitialDisplayEvent;
    engine::Notification<> InterstitialClickEvent;
    engine::Notification<> InterstitialFailEvent;
};

class IRewardedMechanism {
public:
    virtual ~IRewardedMechanism();
    virtual void Initialize() = 0;
    virtual void SetAdsProvider(IAdsProvider* provider) = 0;
    virtual bool IsRewardedReady(const std::string& placement) = 0;
    virtual void ShowRewarded(const std::string& placement) = 0;
    virtual bool IsRewardedShowed() = 0;

    engine::Notification<> VideoCachedSuccessfulEvent;
    engine::Notification<const std::string&> VideoDisplayEvent;
    engine::Notification<> VideoSuccessEvent;
    engine::Notification<const std::string&> VideoFailEvent;
    engine::Notification<> VideoCanceledEvent;
    engine::Notification<> VideoClickEvent;
};

class IBannerMechanism {
public:
    virtual ~IBannerMechanism();
    virtual void SetAdsProvider(IAdsProvider* provider) = 0;
    virtual void ShowBanner() = 0;
    // userAction true: the game no longer wants a banner.
    virtual void HideBanner(bool userAction) = 0;
    virtual bool BannerOnScreen() const = 0;
    virtual void SetInterstitialOnScreen(bool onScreen) = 0;

    // A cross-promotion banner was displayed.
    engine::Notification<> BannerShown;
};

// The component type names the facade creates.
inline constexpr const char* kInterstitialMechanismType = "InterstitialMechanism";
inline constexpr const char* kRewardedMechanismType = "RewardedMechanism";
inline constexpr const char* kBannerMechanismType = "BannerMechanism";

struct AdsStartupHooks {
    std::function<void()> setupPMEvents;                      // Ads::SetupPMEvents()
    std::function<void()> init;                               // Ads::Init()
    std::function<engine::Routine(float)> delayedShowBanner;  // Ads::DelayedShowBanner(seconds)
    std::function<void()> countSecondFromLastInterstitial;    // ++Ads::timeFromLastInterstitial

    // The hooks in force (empty until sdk/ads sets them).
    static AdsStartupHooks& Current();
    static void Set(AdsStartupHooks hooks);
};

}  // namespace Zentari::HyperCasual
