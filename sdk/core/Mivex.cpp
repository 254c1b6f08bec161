/*
 * Builds the SDK's single facade object and answers the static calls made to it. StartMivex
 * creates the object and Begin sets it up in order: configuration, advert mechanisms, saved flags,
 * consent, helper components, then providers and the core's events. The static calls find the
 * facade through Live or check wasDestroyed, so before the start or after destruction they return
 * an empty, false or failed result or do nothing. Parameters come from remote configuration first
 * and the local file second. Consent, remote configuration and crash reporting are fetched from
 * the core at each use.
 */
#include "sdk/core/Mivex.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "framework/host/Core.h"
#include "framework/logging/Log.h"
#include "framework/privacy/IConsentService.h"
#include "platform/SystemSettings.h"
#include "sdk/core/AnalyticsTracker.h"
#include "sdk/core/AppsFlyerProvider.h"
#include "sdk/core/FirebaseServices.h"
#include "sdk/core/MivexDeviceMechanisms.h"

namespace Zentari::HyperCasual {

using Talvex::Privacy::ConsentStatus;
using Talvex::Privacy::ConsentType;
using Talvex::Privacy::ConsentViewResult;
using Talvex::Privacy::IConsentService;

// OnDestroy sets this and nothing here clears it; while it is set, StartMivex refuses to build
// another facade.
bool Mivex::wasDestroyed = false;
engine::Ref<Mivex> Mivex::instance;
bool Mivex::initializationComplete = false;

engine::Notification<> Mivex::VideoSuccessEvent;
engine::Notification<> Mivex::VideoFailEvent;
engine::Notification<> Mivex::VideoCancelEvent;
engine::Notification<> Mivex::VideoDisplayEvent;
engine::Notification<> Mivex::VideoClickEvent;
engine::Notification<> Mivex::InterstitialCloseEvent;
engine::Notification<> Mivex::InterstitialDisplayEvent;
engine::Notification<> Mivex::InterstitialClickEvent;
engine::Notification<> Mivex::InterstitialFailEvent;
engine::Notification<> Mivex::InitializationStartEvent;
engine::Notification<> Mivex::BannerDisplayEvent;
engine::Notification<> Mivex::BackFromBackgroundEvent;
engine::Notification<> Mivex::FbInitComplete;

namespace {
constexpr const char* kFirstSessionKey = "Mivex_FIRST_SESSION";
constexpr const char* kNoAdsKey = "Mivex_NO_ADS";
constexpr double kDefaultDeeplinkWait = 6.0;

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char can hold for non-ASCII text.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The facade, or null once it has gone (or was never started).
Mivex* Live() { return Mivex::wasDestroyed ? nullptr : Mivex::instance.get(); }
}  // namespace

void Mivex::ReportMissingSeam(const char* typeName) {
    Talvex::Log::Warning(fmt::format("Mivex :: component {} does not offer the advert interface", typeName));
}

IAdsProvider* Mivex::adsProvider() const { return provider_.get(); }
IInterstitialMechanism* Mivex::interstitialMechanism() const { return interstitial_.get(); }
IRewardedMechanism* Mivex::rewardedMechanism() const { return rewarded_.get(); }
IBannerMechanism* Mivex::bannerMechanism() const { return banner_.get(); }

void Mivex::StartMivex() {
    engine::World* world = engine::World::Current();
    // A live instance makes a repeated call harmless, and without a current world nothing is
    // created, so a later call can still succeed.
    if (wasDestroyed || !world || instance) return;
    engine::GameObject* object = world->CreateObject("Mivex");
    object->DontDestroyOnLoad();
    Mivex* facade = object->AddComponent<Mivex>();
    // Assigned before Begin, because Begin calls GetLocalParameter, which finds the configuration
    // through instance. In the other order those parameters would read as empty.
    instance = facade;
    facade->Begin();
}

Mivex* Mivex::Instance() {
    if (wasDestroyed) return nullptr;
    // Starts the facade on demand; the result is still null when there is no world to put it in.
    if (!instance) StartMivex();
    return instance.get();
}

engine::GameObject& Mivex::CreateChild(const char* name) { return *world().CreateObject(name, &transform()); }

void Mivex::Begin() {
    Talvex::Core* core = Talvex::Core::Current();
    // Loaded first because the steps below read parameters from it. Without a core nothing is
    // loaded here.
    if (core)
        configuration = SdkConfiguration::Load(core->folders().content / SdkConfiguration::kResource,
                                               core->folders().data / SdkConfiguration::kResource);

    engine::GameObject& reporter = CreateChild("ConversionValueReporter");
    // Upper-casing lets "true", "True" and "TRUE" all count; a missing parameter is empty and
    // gives false.
    reporter.AddComponent<ConversionValueReporter>()->midCore = Upper(GetLocalParameter("HC_MidCore")) == "TRUE";
    reporter.SetActive(false);  // off on this platform: nothing in it runs

    engine::GameObject& interstitialObject = CreateChild("InterstitialMechanism");
    interstitial_ = AddSeam<IInterstitialMechanism>(interstitialObject, kInterstitialMechanismType);
    // The pointer is checked because the object may have no component offering the interface; the
    // advert calls then find null and do nothing.
    if (auto* m = interstitial_.get()) m->Initialize();
    engine::GameObject& rewardedObject = CreateChild("RewardedMechanism");
    rewarded_ = AddSeam<IRewardedMechanism>(rewardedObject, kRewardedMechanismType);
    if (auto* m = rewarded_.get()) m->Initialize();

    engine::SettingsStore& settings = engine::Settings::Get();
    // A missing key reads as 1, so the first launch counts as the first session; the 0 written
    // here makes later launches read otherwise.
    if (settings.GetInt(kFirstSessionKey, 1) == 1) {
        isFirstSession = true;
        settings.SetInt(kFirstSessionKey, 0);
    }
    // Only a stored 1 turns adverts off; a missing key leaves them on.
    noAds = settings.GetInt(kNoAdsKey, 0) == 1;

    // Subscribed before the providers are checked below, so an answer that comes after that check
    // triggers another one.
    SubscribeConsentChanges();

    whitelistMechanism_ = CreateChild("WhitelistMechanism").AddComponent<WhitelistMechanism>();
    deviceRegionMechanism_ = CreateChild("DeviceRegionMechanism").AddComponent<DeviceRegionMechanism>();
    AnalyticsTracker* tracker = CreateChild("AnalyticsTracker").AddComponent<AnalyticsTracker>();
    tracker->probeUrl = GetLocalParameter("connectivity_probe_url");
    analyticsTracker_ = tracker;

    CheckAndInitProviders();

    // Covers a core that finished before this point, whose event has already gone by; the
    // subscription below handles an initialisation still to come.
    if (Talvex::Core::IsInitialized()) OnCoreInitialization();
    coreInitialized_ = Talvex::Core::InitializationSucceeded.Subscribe([this] { OnCoreInitialization(); });
    coreDeinitializing_ = Talvex::Core::WillDeinitialize.Subscribe([this] { OnCoreDeinitialization(); });

    WaitForTesterPanel();
}

void Mivex::SubscribeConsentChanges() {
    // Keeps a single subscription however often this is called. When the consent service is absent
    // nothing is recorded, so a later call can try again.
    if (consentChanged_.active()) return;
    auto consent = Talvex::Core::GetService<IConsentService>();
    if (!consent) return;
    consentChanged_ = consent->ConsentStatusChanged.Subscribe([this](ConsentType, ConsentStatus) {
        // A change of any consent type or status leads to a fresh check; the arguments are not
        // used to decide.
        if (!wasDestroyed) CheckAndInitProviders();
    });
}

// --- parameters

std::string Mivex::GetLocalParameter(std::string_view key) {
    const Mivex* facade = Live();
    if (!facade) return {};
    auto it = facade->configuration.find(key);
    return it == facade->configuration.end() ? std::string() : it->second;
}

std::string Mivex::GetRemoteParameter(std::string_view key) {
    if (wasDestroyed) return {};
    auto remote = Talvex::Core::GetService<Talvex::Firebase::IFirebaseRemoteConfigService>();
    // A service that holds no values counts like no service at all, which lets GetParameter fall
    // back to the local file.
    if (!remote || !remote->IsRemoteConfigLoaded()) return {};
    const auto& values = remote->RemoteConfig();
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
}

std::string Mivex::GetParameter(std::string_view key) {
    std::string remote = GetRemoteParameter(key);
    // An empty remote value counts as not set: remote "" with local "5" gives "5", so remote
    // configuration cannot blank out a local value.
    return remote.empty() ? GetLocalParameter(key) : remote;
}

double Mivex::DeeplinkWaitSeconds(const SdkConfigurationValues& configuration) {
    auto it = configuration.find("deeplink_wait_time");
    // The second spelling is read only when the first key is absent. An unusable value under the
    // first gives the default and does not lead on to the second.
    if (it == configuration.end()) it = configuration.find("deepling_wait_time");
    if (it == configuration.end()) return kDefaultDeeplinkWait;
    std::string_view text = it->second;
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    // from_chars rejects a leading plus, so it is removed first: " +4.5 " is trimmed to "+4.5" and
    // read as 4.5.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    // from_chars reads the invariant format whatever the process locale says.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be a number. "4s" parses as 4 but stops before the "s", so the default
    // of 6 seconds is used.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return kDefaultDeeplinkWait;
    // from_chars also accepts "inf", "nan" and negative numbers, none of which is a usable wait;
    // zero is allowed.
    if (!std::isfinite(value) || value < 0) return kDefaultDeeplinkWait;
    return value;
}

// --- adverts

bool Mivex::IsInterstitialReady(const std::string& placement) {
    const Mivex* facade = Live();
    auto* m = facade ? facade->interstitial_.get() : nullptr;
    return m && m->IsInterstitialReady(placement);
}

bool Mivex::IsRewardedReady(const std::string& placement) {
    const Mivex* facade = Live();
    auto* m = facade ? facade->rewarded_.get() : nullptr;
    return m && m->IsRewardedReady(placement);
}

bool Mivex::IsRewardedShowed() {
    const Mivex* facade = Live();
    auto* m = facade ? facade->rewarded_.get() : nullptr;
    return m && m->IsRewardedShowed();
}

void Mivex::ShowInterstitial(const std::string& placement) {
    const Mivex* facade = Live();
    if (!facade || facade->noAds) return;
    auto* m = facade->interstitial_.get();
    if (!m) return;
    // The banner makes way only when an advert is ready. Otherwise it stays, since this call has
    // no reason to expect one on screen.
    if (m->IsInterstitialReady(placement)) {
        if (auto* banner = facade->banner_.get()) {
            banner->SetInterstitialOnScreen(true);
            // Passes false where the public HideBanner passes true, so the mechanism can tell this
            // hide from one the game asked for.
            if (banner->BannerOnScreen()) banner->HideBanner(false);
        }
    }
    // Called even when nothing is ready, leaving that case to the mechanism.
    m->ShowInterstitial(placement);
}

void Mivex::ShowRewarded(const std::string& placement) {
    const Mivex* facade = Live();
    // noAds is not checked here, unlike in ShowInterstitial: rewarded videos stay available to
    // players without adverts.
    if (!facade) return;
    auto* m = facade->rewarded_.get();
    if (!m) return;
    if (m->IsRewardedReady(placement)) {
        if (auto* banner = facade->banner_.get()) {
            // Rewarded videos use the same banner flag as interstitials.
            banner->SetInterstitialOnScreen(true);
            if (banner->BannerOnScreen()) banner->HideBanner(false);
        }
    }
    m->ShowRewarded(placement);
}

void Mivex::ShowBanner() {
    const Mivex* facade = Live();
    if (!facade || facade->noAds) return;
    if (auto* banner = facade->banner_.get()) banner->ShowBanner();
}

void Mivex::HideBanner() {
    const Mivex* facade = Live();
    // With noAds set a hide request is ignored too, just as ShowBanner is.
    if (!facade || facade->noAds) return;
    if (auto* banner = facade->banner_.get()) banner->HideBanner(true);
}

void Mivex::StartCachingInterstitial() {
    const Mivex* facade = Live();
    if (!facade || facade->noAds) return;
    if (auto* provider = facade->provider_.get()) provider->StartCachingInterstitial();
}

void Mivex::TrackNoRewardedVideo(const std::string& placement) {
    const Mivex* facade = Live();
    if (!facade) return;
    if (AnalyticsTracker* tracker = facade->analyticsTracker_.get())
        tracker->StartCoroutine(tracker->TrackAdFailCoroutine(AdType::rewarded, placement));
}

// --- device, consent, review mode

std::string Mivex::GetAppId() { return GetLocalParameter("appId"); }

std::string Mivex::GetDeviceRegion() {
    const Mivex* facade = Live();
    const DeviceRegionMechanism* region = facade ? facade->deviceRegionMechanism_.get() : nullptr;
    return region ? region->GetCountryCode() : std::string();
}

Talvex::Privacy::Future<ConsentViewResult> Mivex::ShowConsent() {
    using Result = Talvex::Privacy::Future<ConsentViewResult>;
    // Failures come back as finished futures, so the caller handles them in the same way as a real
    // answer.
    if (wasDestroyed) return Result::FromResult(ConsentViewResult::Failure("the SDK has been destroyed"));
    auto consent = Talvex::Core::GetService<IConsentService>();
    if (!consent) return Result::FromResult(ConsentViewResult::Failure("no consent service"));
    // The two consent types are combined into one request, giving the caller a single result.
    return consent->AskForConsentAsync(ConsentType::PrivacyPolicy | ConsentType::Analytics);
}

void Mivex::SetReviewMode(bool reviewMode) {
    Mivex* facade = Live();
    // Only true has an effect, and the popup is attempted at most once per facade.
    if (!facade || !reviewMode || facade->reviewPopupShowed) return;
    // Only "FALSE", in any letter case, blocks the popup; a missing parameter lets it go on. This
    // comes before the flag is set, so a later call can still ask if the parameter has changed by
    // then.
    if (Upper(GetParameter("Mivex_SHOW_IDFA_POPUP")) == "FALSE") return;
    // Set before the request, so a second call while the first is pending does not ask again. It
    // also stays set when the service is absent, the status is Denied or the request fails.
    facade->reviewPopupShowed = true;
    try {
        auto consent = Talvex::Core::GetService<IConsentService>();
        if (!consent || consent->GetConsentStatus(ConsentType::AdvertisingIdentifier) == ConsentStatus::Denied) return;
        consent->AskForConsentAsync(ConsentType::AdvertisingIdentifier)
            .Then([](const Talvex::Privacy::Future<ConsentViewResult>& done) {
                // IsFaulted is tested first, so Result is not read from a faulted future.
                if (done.IsFaulted() || done.Result().Failed()) Talvex::Log::Error("Error while showing popup");
            });
    } catch (const std::exception&) {
        // Catches what is thrown while the request is being made; a failure that comes later is
        // handled in the continuation above.
        Talvex::Log::Error("Error while showing popup");
    }
}

void Mivex::ShowWifiSettings() {
    if (wasDestroyed) return;
    platform::SystemSettings::StartActivity(platform::SystemSettings::kWifiSettingsAction);
}

// --- crash reporting

namespace {
std::shared_ptr<Talvex::Firebase::IFirebaseCrashlyticsService> Crashlytics() {
    // Once the facade is destroyed, this null makes the crash-reporting calls below do nothing, as
    // a missing service does.
    if (Mivex::wasDestroyed) return nullptr;
    return Talvex::Core::GetService<Talvex::Firebase::IFirebaseCrashlyticsService>();
}
}  // namespace

void Mivex::CrashlyticsSetCustomKey(std::string_view key, std::string_view value) {
    if (auto s = Crashlytics()) s->SetCustomKey(key, value);
}
void Mivex::CrashlyticsSetCustomKey(std::string_view key, std::int32_t value) {
    if (auto s = Crashlytics()) s->SetCustomKey(key, value);
}
void Mivex::CrashlyticsSetCustomKey(std::string_view key, float value) {
    if (auto s = Crashlytics()) s->SetCustomKey(key, value);
}
void Mivex::CrashlyticsSetCustomKey(std::string_view key, bool value) {
    if (auto s = Crashlytics()) s->SetCustomKey(key, value);
}
void Mivex::CrashlyticsLogMessage(std::string_view message) {
    if (auto s = Crashlytics()) s->LogMessage(message);
}
void Mivex::CrashlyticsSetUserId(std::string_view identifier) {
    if (auto s = Crashlytics()) s->SetUserId(identifier);
}
void Mivex::CrashlyticsLogException(const std::exception& exception) {
    if (auto s = Crashlytics()) s->LogException(exception);
}
void Mivex::SetCrashlyticsCollectionEnabled(bool enabled) {
    if (auto s = Crashlytics()) s->SetCrashlyticsCollectionEnabled(enabled);
}

// --- life cycle

void Mivex::OnApplicationPause(bool paused) {
    // Raised only on a return that follows a pause, so an initial "not paused" report is ignored.
    // isPaused is still true while the handlers run.
    if (!paused && isPaused) BackFromBackgroundEvent.Raise();
    isPaused = paused;
}

void Mivex::OnDestroy() {
    // With the flag set before the reference is dropped, Instance returns null and does not start
    // a new facade during shutdown.
    wasDestroyed = true;
    instance.reset();
}

}  // namespace Zentari::HyperCasual
