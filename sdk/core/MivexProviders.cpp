// The facade's road to adverts: attribution, the banner mechanism, the social SDK, the provider
// wait and InitAds, and the framework's life cycle that drives them.
#include <fmt/format.h>

#include "engine/core/World.h"
#include "framework/host/Core.h"
#include "framework/logging/Log.h"
#include "framework/privacy/IConsentService.h"
#include "platform/AttributionSdk.h"
#include "platform/SocialSdk.h"
#include "sdk/core/AnalyticsTracker.h"
#include "sdk/core/AppsFlyerProvider.h"
#include "sdk/core/FirebaseServices.h"
#include "sdk/core/Mivex.h"
#include "sdk/core/TesterPanel.h"

namespace Zentari::HyperCasual {

using Talvex::Privacy::ConsentStatus;
using Talvex::Privacy::ConsentType;
using Talvex::Privacy::IConsentService;

namespace {
// With no consent service each consent reads as Unknown, so attribution does not start and the
// social SDK's consent-dependent settings stay untouched.
ConsentStatus StatusOf(const std::shared_ptr<IConsentService>& consent, ConsentType type) {
    return consent ? consent->GetConsentStatus(type) : ConsentStatus::Unknown;
}
}  // namespace

// Made to be called repeatedly: each one-time step has its own flag, and a step whose condition is
// not met yet is tried again on the next call. The order matters, since step 3 needs the
// appsFlyer_ that step 1 creates. The provider wait can therefore begin in the same call in which
// the analytics consent is first seen as answered.
void Mivex::CheckAndInitProviders() {
    if (wasDestroyed || isDestroying()) return;
    auto consent = Talvex::Core::GetService<IConsentService>();

    // 1. Attribution, once the analytics consent is answered either way.
    if (!attributionStarted_ && StatusOf(consent, ConsentType::Analytics) != ConsentStatus::Unknown) {
        // Set before the provider exists, so a nested call of this method cannot create a second
        // one.
        attributionStarted_ = true;
        AppsFlyerProvider* provider = CreateChild("AppsFlyerProvider").AddComponent<AppsFlyerProvider>();
        appsFlyer_ = provider;
        provider->Initialize(GetLocalParameter("AppsFlyer_appId"), GetLocalParameter("AppsFlyer_devKey"));
    }

    // 2. The banner mechanism.
    if (!bannerChecked_) {
        // The search happens once. If the object found in the scene has no component offering the
        // banner interface, banner_ stays empty and none is created.
        bannerChecked_ = true;
        if (engine::GameObject* existing = world().Find("BannerMechanism")) {
            // One already in the scene is the one the facade's banner calls go to.
            for (const auto& component : existing->components())
                if (auto* seam = dynamic_cast<IBannerMechanism*>(component.get()); seam && !banner_.get())
                    banner_ = {component.get(), seam};
        } else {
            banner_ = AddSeam<IBannerMechanism>(CreateChild("BannerMechanism"), kBannerMechanismType);
        }
        // Both ways of getting a mechanism end here, so its BannerShown reaches the static event
        // whether it was found or created. The subscription lasts as long as relay_ holds it.
        if (auto* banner = banner_.get())
            relay_.push_back(banner->BannerShown.Subscribe([] { BannerDisplayEvent.Raise(); }));
    }

    // 3. The wait before the mediation provider.
    if (!adsInitialized && appsFlyer_ && !remoteWaitSubscribed_) {
        auto remote = Talvex::Core::GetService<Talvex::Firebase::IFirebaseRemoteConfigService>();
        // The comparison is exact: "TRUE" with a service that has not loaded yet waits, while
        // "true", a missing key, an absent service or a loaded configuration goes straight to
        // StartProviderWait.
        if (GetLocalParameter("initialize_after_remote_config") == "TRUE" && remote &&
            !remote->IsRemoteConfigLoaded()) {
            // Set before subscribing because the callback can run inside the call below. It also
            // keeps later passes from subscribing again or going round the wait through the else
            // branch.
            remoteWaitSubscribed_ = true;
            // The service remembers its first result, so a fetch that ended before this point
            // still ends the wait (at once, inside this call).
            remoteWait_ = remote->OnFirstFetchResult([self = engine::Ref<Mivex>(this)](bool) {
                // The result itself is ignored, so a failed fetch ends the wait just as a
                // successful one does.
                if (Mivex* facade = self.get(); facade && !facade->adsInitialized) facade->StartProviderWait();
            });
        } else {
            StartProviderWait();
        }
    }

    // 4. The social SDK.
    if (!isFbInitStarted && !platform::SocialSdk::IsInitialized()) {
        // Set before Init because the completion callback calls this method again; that second
        // pass is what reaches step 5 once the SDK is initialised.
        isFbInitStarted = true;
        platform::SocialSdk::InitParams params;
        params.appId = GetLocalParameter("Facebook_appId");
        params.clientToken = "";
        params.cookie = true;
        params.logging = true;
        params.status = true;
        params.xfbml = false;
        params.frictionlessRequests = true;
        params.locale = "en_US";
        platform::SocialSdk::Init(params, [self = engine::Ref<Mivex>(this)] {
            FbInitComplete.Raise();
            if (Mivex* facade = self.get()) facade->CheckAndInitProviders();
        });
    }

    // 5. The social SDK's data-processing options and advertiser tracking, every time.
    if (platform::SocialSdk::IsInitialized()) {
        if (!isFbCcpaSet && StatusOf(consent, ConsentType::PrivacyPolicy) == ConsentStatus::Granted) {
            platform::SocialSdk::SetDataProcessingOptions({});
            isFbCcpaSet = true;
        }
        // Granted and Denied are passed on at every call, so a changed answer replaces the earlier
        // one. Unknown passes nothing, which leaves the SDK's own setting as it is.
        const ConsentStatus tracking = StatusOf(consent, ConsentType::AdvertisingIdentifier);
        if (tracking == ConsentStatus::Granted) platform::SocialSdk::SetAdvertiserTrackingEnabled(true);
        if (tracking == ConsentStatus::Denied) platform::SocialSdk::SetAdvertiserTrackingEnabled(false);
    }

    // 6. A phone reports itself once per installation.
    if (AnalyticsTracker* tracker = analyticsTracker_.get()) tracker->TrackNoTablet();
}

void Mivex::StartProviderWait() {
    // An inactive object returns with adsInitialized still false, so when no remote wait was
    // subscribed a later CheckAndInitProviders can try again.
    if (adsInitialized || !gameObject().activeInHierarchy()) return;
    StartCoroutine(ProviderWait());
}

engine::Routine Mivex::ProviderWait() {
    // Means that the wait has begun, not that adverts are running; initializationComplete marks
    // the latter stage. It is set before the first suspension so that a CheckAndInitProviders
    // during the wait does not start a second routine.
    adsInitialized = true;
    co_await engine::EndOfFrame();
    const bool waitForDeeplink = GetLocalParameter("wait_for_deeplink") == "TRUE";
    // For example, a first session with "wait_for_deeplink" "TRUE" and "deeplink_wait_time" "2.5"
    // waits one frame and then 2.5 s. A later session skips this line but still passes the
    // conversion-data check below.
    if (isFirstSession && waitForDeeplink) co_await engine::WaitRealtime(DeeplinkWaitSeconds(configuration));
    AppsFlyerProvider* provider = appsFlyer_.get();
    // Checked after the waits, so data that arrived meanwhile leads directly to InitAds. Otherwise
    // the routine ends here and the event calls InitAds instead. Without an attribution provider
    // there is nothing to wait for.
    if (waitForDeeplink && provider && !provider->HasConversionData) {
        conversionData_ = provider->ReceivedConversionData.Subscribe([this] { InitAds(); });
        co_return;
    }
    InitAds();
}

void Mivex::InitAds() {
    // Attribution raises its event again for a result after its time-out: adverts start once.
    conversionData_.Unsubscribe();
    if (wasDestroyed) return;
    auto consent = Talvex::Core::GetService<IConsentService>();
    // Returns before initializationComplete is set and before the start event is raised, so
    // InitializationComplete() keeps answering false when there is no consent service.
    if (!consent) return;
    if (initializationComplete) return;
    // Set before the event, so a handler that leads back here cannot start adverts twice. Handlers
    // already see InitializationComplete() as true, although the mediation provider is created
    // only further down.
    initializationComplete = true;
    InitializationStartEvent.Raise();

    // Caching is automatic unless the text is exactly "TRUE"; a missing key or "true" leaves it
    // on.
    const bool autoInterstitialCaching = GetLocalParameter("manual_interstitial_caching") != "TRUE";

    Talvex::Core* core = Talvex::Core::Current();
    const std::string packageId = core ? core->identity().packageId : std::string();
    constexpr std::string_view kHuawei = ".huawei";
    // Only the end of the package id counts: "com.example.game.huawei" matches,
    // "com.example.huawei.game" does not. On a match provider_ stays empty and the early return
    // below applies.
    if (packageId.size() >= kHuawei.size() && packageId.ends_with(kHuawei))
        Talvex::Log::Warning("Mivex :: no Huawei ad service in this build; adverts stay off");
    else
        provider_ = AddSeam<IAdsProvider>(CreateChild(mediationProvider), mediationProvider);

    IAdsProvider* provider = provider_.get();
    // Consent goes in before Initialize, so the provider knows it from the start. Denied and
    // Unknown both arrive as false.
    if (provider) provider->SetConsent(consent->GetConsentStatus(ConsentType::PrivacyPolicy) == ConsentStatus::Granted);
    // Wired after provider_ is assigned, because it subscribes to the provider too, and before
    // Initialize, so that events raised during initialisation are relayed.
    WireAdvertEvents();
    platform::AttributionSdk::setAdditionalData({{"mediation", providerTag}});
    if (!provider) {
        Talvex::Log::Info(fmt::format("Mivex :: no {} in this build; adverts stay off", mediationProvider));
        return;
    }
    provider->Initialize(autoInterstitialCaching);
    // The mechanisms receive the provider only after its Initialize call, so they are never handed
    // one that has not been told to start. Any of the three may be empty.
    if (auto* banner = banner_.get()) banner->SetAdsProvider(provider);
    if (auto* m = interstitial_.get()) m->SetAdsProvider(provider);
    if (auto* m = rewarded_.get()) m->SetAdsProvider(provider);
}

// Subscribes the static events to those of the mechanisms and the provider, adding tracking where
// needed. It must run once per facade, since a second run would raise and track everything twice;
// the initializationComplete check in InitAds ensures that.
void Mivex::WireAdvertEvents() {
    // Handlers reach the tracker through the facade, which outlives them (they go with relay_).
    auto tracker = [this] { return analyticsTracker_.get(); };
    if (auto* m = interstitial_.get()) {
        relay_.push_back(m->InterstitialCloseEvent.Subscribe([] { InterstitialCloseEvent.Raise(); }));
        relay_.push_back(m->InterstitialDisplayEvent.Subscribe([tracker](const std::string& placement) {
            // Tracked before the event is raised, so the display is recorded before outside
            // handlers run. The tracker is looked up at each event and skipped when it is gone.
            if (AnalyticsTracker* t = tracker()) t->TrackDisplay(AdType::interstitial, placement);
            InterstitialDisplayEvent.Raise();
        }));
        relay_.push_back(m->InterstitialClickEvent.Subscribe([] { InterstitialClickEvent.Raise(); }));
        relay_.push_back(m->InterstitialFailEvent.Subscribe([] { InterstitialFailEvent.Raise(); }));
    }
    if (auto* m = rewarded_.get()) {
        relay_.push_back(m->VideoCachedSuccessfulEvent.Subscribe([tracker] {
            if (AnalyticsTracker* t = tracker()) t->TrackFill(AdType::rewarded);
        }));
        relay_.push_back(m->VideoCanceledEvent.Subscribe([tracker] {
            VideoCancelEvent.Raise();
            if (AnalyticsTracker* t = tracker()) t->TrackFill(AdType::rewarded);
        }));
        relay_.push_back(m->VideoClickEvent.Subscribe([] { VideoClickEvent.Raise(); }));
        relay_.push_back(m->VideoSuccessEvent.Subscribe([] { VideoSuccessEvent.Raise(); }));
        relay_.push_back(m->VideoFailEvent.Subscribe([tracker](const std::string& placement) {
            if (AnalyticsTracker* t = tracker()) t->TrackAdFail(AdType::rewarded, placement);
            VideoFailEvent.Raise();
        }));
        relay_.push_back(m->VideoDisplayEvent.Subscribe([tracker](const std::string& placement) {
            if (AnalyticsTracker* t = tracker()) t->TrackDisplay(AdType::rewarded, placement);
            VideoDisplayEvent.Raise();
        }));
    }
    // A second source of BannerDisplayEvent, beside the mechanism's BannerShown subscribed in
    // CheckAndInitProviders.
    if (auto* provider = provider_.get())
        relay_.push_back(provider->BannerShowEvent.Subscribe([] { BannerDisplayEvent.Raise(); }));
}

// --- the framework's life cycle

void Mivex::OnCoreInitialization() {
    if (wasDestroyed) return;
    Talvex::Log::Info("Mivex :: OnCoreInitialization");
    if (auto remote = Talvex::Core::GetService<Talvex::Firebase::IFirebaseRemoteConfigService>()) {
        // A service that is already up is fetched from at once; otherwise its start event triggers
        // the fetch. The two checks in the else branch keep a repeated core initialisation from
        // subscribing again.
        if (remote->IsRemoteConfigInitialized()) {
            Talvex::Log::Info("Mivex :: OnCoreInitialization :: IsRemoteConfigInitialized");
            StartRemoteFetch();
        } else if (!remoteInitialized_.active() && !fetchStarted_) {
            remoteInitialized_ =
                remote->FirebaseRemoteConfigInitializedSuccessful.Subscribe([this] { StartRemoteFetch(); });
        }
    }
    CheckAndInitProviders();
    SubscribeConsentChanges();
}

void Mivex::StartRemoteFetch() {
    // Dropped first, as the start event has done its work whichever path led here.
    remoteInitialized_.Unsubscribe();
    if (fetchStarted_) return;  // the facade fetches once, when the service has started
    auto remote = Talvex::Core::GetService<Talvex::Firebase::IFirebaseRemoteConfigService>();
    if (!remote) return;
    // Set only once a service is found, so a call without one leaves the fetch open to a later
    // attempt, and set before fetching so that a nested call returns early.
    fetchStarted_ = true;
    Talvex::Log::Info("Mivex :: OnFirebaseRemoteConfigInitializedSuccessfulEvent");
    Talvex::Log::Info("Mivex :: FetchRemoteConfig");
    remote->FetchRemoteConfig();
}

// Only the consent subscription ends with the core; the advert relays and the pending waits are
// kept.
void Mivex::OnCoreDeinitialization() { consentChanged_.Unsubscribe(); }

// --- the tester panel

void Mivex::WaitForTesterPanel() {
    auto remote = Talvex::Core::GetService<Talvex::Firebase::IFirebaseRemoteConfigService>();
    if (!remote) return;
    testerWait_ = remote->OnFirstFetchResult([self = engine::Ref<Mivex>(this)](bool success) {
        Mivex* facade = self.get();
        // A failed first fetch means no panel in this run, as the callback waits for the first
        // result only.
        if (!facade || wasDestroyed || !success) return;
        if (GetParameter("TESTER_GUI_ON") != "TRUE") return;
        // A panel already under the facade is kept, so there is no second one.
        if (facade->gameObject().GetComponentInChildren<TesterGUI>(true)) return;
        facade->CreateChild("TesterGUI").AddComponent<TesterGUI>();
    });
}

}  // namespace Zentari::HyperCasual
