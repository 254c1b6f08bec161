#pragma once
// The SDK facade. SDKManager starts it once per run; it lives on its own persistent object
// "Mivex", reads the SDK configuration file, creates the advert mechanisms, the attribution
// provider and the advert analytics tracker as children, and waits for the road to adverts to
// clear before it creates and initialises the mediation provider:
//
//   analytics consent answered (granted or denied)      -> attribution provider started
//   "initialize_after_remote_config" "TRUE"             -> the first remote fetch result (success,
//                                                          empty or failure; none to wait for when
//                                                          there is no remote configuration service)
//   one frame
//   first session and "wait_for_deeplink" "TRUE"        -> "deeplink_wait_time" s of real time (6)
//   "wait_for_deeplink" "TRUE"                          -> conversion data, failure or its 10 s time-out
//   InitAds: provider created, given the privacy consent, initialised, handed to the mechanisms
//
// Every static operation does nothing (or answers false or "") once the facade object has been
// destroyed. All of it runs on the main thread.
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "framework/privacy/ConsentState.h"
#include "framework/privacy/Future.h"
#include "sdk/core/AdsSeams.h"
#include "sdk/core/SdkConfiguration.h"

namespace Zentari::HyperCasual {

class AppsFlyerProvider;
class AnalyticsTracker;
class WhitelistMechanism;
class DeviceRegionMechanism;

class Mivex : public engine::Component {
public:
    // The component type of the mediation provider, and the mediation tag given to attribution.
    static constexpr const char* mediationProvider = "AppLovinProvider";
    static constexpr const char* providerTag = "AL";

    static bool wasDestroyed;
    static engine::Ref<Mivex> instance;
    static bool initializationComplete;

    static engine::Notification<> VideoSuccessEvent;
    static engine::Notification<> VideoFailEvent;
    static engine::Notification<> VideoCancelEvent;
    static engine::Notification<> VideoDisplayEvent;
    static engine::Notification<> VideoClickEvent;
    static engine::Notification<> InterstitialCloseEvent;
    static engine::Notification<> InterstitialDisplayEvent;
    static engine::Notification<> InterstitialClickEvent;
    static engine::Notification<> InterstitialFailEvent;
    static engine::Notification<> InitializationStartEvent;
    static engine::Notification<> BannerDisplayEvent;
    static engine::Notification<> BackFromBackgroundEvent;
    static engine::Notification<> FbInitComplete;

    // --- operations
    static void StartMivex();
    // Null after destruction; otherwise starts the SDK if needed.
    static Mivex* Instance();
    static bool InitializationComplete() { return initializationComplete; }

    static std::string GetLocalParameter(std::string_view key);
    static std::string GetRemoteParameter(std::string_view key);
    static std::string GetParameter(std::string_view key);

    static bool IsInterstitialReady(const std::string& placement);
    static bool IsRewardedReady(const std::string& placement);
    static bool IsRewardedShowed();
    static void ShowInterstitial(const std::string& placement);
    static void ShowRewarded(const std::string& placement);
    static void ShowBanner();
    static void HideBanner();
    static void StartCachingInterstitial();
    static void TrackNoRewardedVideo(const std::string& placement);

    static std::string GetAppId();
    static std::string GetDeviceRegion();
    // Asks for the privacy-policy and analytics consents together; completes with the answer.
    static Talvex::Privacy::Future<Talvex::Privacy::ConsentViewResult> ShowConsent();
    static void SetReviewMode(bool reviewMode);
    static void ShowWifiSettings();

    static void CrashlyticsSetCustomKey(std::string_view key, std::string_view value);
    static void CrashlyticsSetCustomKey(std::string_view key, const char* value) {
        CrashlyticsSetCustomKey(key, std::string_view(value));
    }
    static void CrashlyticsSetCustomKey(std::string_view key, std::int32_t value);
    static void CrashlyticsSetCustomKey(std::string_view key, float value);
    static void CrashlyticsSetCustomKey(std::string_view key, bool value);
    static void CrashlyticsLogMessage(std::string_view message);
    static void CrashlyticsSetUserId(std::string_view identifier);
    static void CrashlyticsLogException(const std::exception& exception);
    static void SetCrashlyticsCollectionEnabled(bool enabled);

    // The first-session wait of a configuration: "deeplink_wait_time", else "deepling_wait_time",
    // read in the invariant format ("2.5"); missing, unreadable, NaN, infinite or negative: 6.
    static double DeeplinkWaitSeconds(const SdkConfigurationValues& configuration);

    // --- state
    bool isPaused = false;
    SdkConfigurationValues configuration;
    bool isFirstSession = false;
    bool noAds = false;
    bool adsInitialized = false;
    bool isFbCcpaSet = false;
    bool reviewPopupShowed = false;
    bool isFbInitStarted = false;

    AppsFlyerProvider* appsFlyer() const { return appsFlyer_.get(); }
    AnalyticsTracker* analyticsTracker() const { return analyticsTracker_.get(); }
    IAdsProvider* adsProvider() const;
    IInterstitialMechanism* interstitialMechanism() const;
    IRewardedMechanism* rewardedMechanism() const;
    IBannerMechanism* bannerMechanism() const;

    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    // A component found through one of the seam interfaces, read empty once it is destroyed.
    template <class I>
    struct Seam {
        engine::Ref<engine::Component> component;
        I* seam = nullptr;
        I* get() const { return component ? seam : nullptr; }
    };
    // The registered component of that type on `object`, when it offers I.
    template <class I>
    static Seam<I> AddSeam(engine::GameObject& object, const char* typeName) {
        Seam<I> seam;
        engine::Component* component = object.AddComponent(typeName);
        if (!component) return seam;
        seam.seam = dynamic_cast<I*>(component);
        if (seam.seam)
            seam.component = component;
        else
            ReportMissingSeam(typeName);
        return seam;
    }
    static void ReportMissingSeam(const char* typeName);

    void Begin();
    engine::GameObject& CreateChild(const char* name);
    void CheckAndInitProviders();
    void StartProviderWait();
    engine::Routine ProviderWait();
    void InitAds();
    void WireAdvertEvents();
    void OnCoreInitialization();
    void StartRemoteFetch();
    void OnCoreDeinitialization();
    void SubscribeConsentChanges();
    void WaitForTesterPanel();

    engine::Ref<AppsFlyerProvider> appsFlyer_;
    engine::Ref<AnalyticsTracker> analyticsTracker_;
    engine::Ref<WhitelistMechanism> whitelistMechanism_;
    engine::Ref<DeviceRegionMechanism> deviceRegionMechanism_;
    Seam<IInterstitialMechanism> interstitial_;
    Seam<IRewardedMechanism> rewarded_;
    Seam<IBannerMechanism> banner_;
    Seam<IAdsProvider> provider_;

    bool attributionStarted_ = false;  // D1 done
    bool bannerChecked_ = false;       // D2 done
    bool remoteWaitSubscribed_ = false;
    bool fetchStarted_ = false;
    engine::Subscription consentChanged_;
    engine::Subscription coreInitialized_;
    engine::Subscription coreDeinitializing_;
    engine::Subscription remoteInitialized_;
    engine::Subscription remoteWait_;
    engine::Subscription testerWait_;
    engine::Subscription conversionData_;
    std::vector<engine::Subscription> relay_;
};

}  // namespace Zentari::HyperCasual
