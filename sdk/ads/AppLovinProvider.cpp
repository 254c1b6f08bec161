/*
 * Connects the AppLovin mediation SDK to the provider events that the rest of the advert code
 * listens to. Initialize passes on consent and keys and starts the SDK; the handlers for loading,
 * showing and revenue are subscribed only once the SDK reports it is ready. From then on rewarded
 * videos and interstitials each run a cycle of load, show, end and load again, with a growing
 * delay after failed loads. A video's outcome is decided a short time after it is hidden, so that
 * a late reward still counts. Handlers hold a Ref to the component and do nothing once it is gone.
 */
#include "sdk/ads/AppLovinProvider.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "framework/host/Core.h"
#include "framework/logging/Log.h"
#include "platform/AttributionSdk.h"
#include "platform/SocialSdk.h"
#include "sdk/ads/AdImpressionTracker.h"
#include "sdk/core/FirebaseServices.h"
#include "sdk/core/Mivex.h"

namespace Zentari::HyperCasual {

using platform::MediationAdInfo;
using platform::MediationErrorInfo;
using platform::MediationReward;
using platform::MediationSdk;

namespace {
// Exists for its initialiser, which registers the component under the mediation provider's name as
// the library loads.
const bool registered = engine::RegisterComponent<AppLovinProvider>(Mivex::mediationProvider).Done();
}  // namespace

// The delay doubles with every second failure: attempt 1 waits about 1.41 s, attempt 2 waits 2 s,
// attempt 4 waits 4 s and attempt 10 waits 32 s. There is no upper limit.
double AppLovinProvider::RetryDelaySeconds(float attempt) { return std::pow(2.0, static_cast<double>(attempt) / 2.0); }

// Only stores the answer. Initialize passes it to the SDK, so it has to be set before that call.
void AppLovinProvider::SetConsent(bool hasConsent) { consent = hasConsent; }

void AppLovinProvider::Initialize(bool autoCaching) {
    // The flag is set at the request, not at completion, so a second call while the SDK is still
    // starting is ignored too.
    if (initializeAsked_) return;
    initializeAsked_ = true;
    Talvex::Log::Info("START Init AppLovin");

    engine::GameObject* trackerObject = world().CreateObject("AdImpressionTracker", &transform());
    AdImpressionTracker* tracker = trackerObject->AddComponent<AdImpressionTracker>();
    tracker->Load();
    impressionTracker_ = tracker;

    autoInterstitialCaching = autoCaching;
    const std::string sdkKey = Mivex::GetLocalParameter("AppLovin_id");
    // The unit ids must be in place before the SDK reports ready, because that handler starts the
    // first loads with them.
    videoId = Mivex::GetLocalParameter("applovin_video_id");
    interstitialId = Mivex::GetLocalParameter("applovin_interstitial_id");
    bannerId = Mivex::GetLocalParameter("applovin_banner_id");

    // The audience network's limited data use applies only once the player has agreed to the policy.
    if (consent) platform::SocialSdk::SetDataProcessingOptions({});
    MediationSdk::SetHasUserConsent(consent);
    MediationSdk::SetDoNotSell(!consent);

    MediationSdk::SetUserId(platform::AttributionSdk::getAppsFlyerId());

    const engine::Ref<AppLovinProvider> self(this);
    // Subscribed before InitializeSdk, so a ready event raised during that call is not missed.
    sdkInitialized_ = MediationSdk::OnSdkInitialized.Subscribe([self] {
        if (AppLovinProvider* provider = self.get()) provider->OnSdkInitialized();
    });
    MediationSdk::SetSdkKey(sdkKey);
    MediationSdk::InitializeSdk();
    Talvex::Log::Info("END Init AppLivin");
}

void AppLovinProvider::OnSdkInitialized() {
    // Unsubscribing inside the raise is safe: the raise runs over a snapshot.
    sdkInitialized_.Unsubscribe();
    const engine::Ref<AppLovinProvider> self(this);
    // One handler serves all four formats; the unit id passed along tells them apart.
    auto impression = [self](std::string unit, MediationAdInfo info) {
        if (AppLovinProvider* provider = self.get()) provider->OnImpression(unit, info);
    };
    callbacks_.push_back(MediationSdk::OnInterstitialRevenuePaid.Subscribe(impression));
    callbacks_.push_back(MediationSdk::OnRewardedRevenuePaid.Subscribe(impression));
    callbacks_.push_back(MediationSdk::OnBannerRevenuePaid.Subscribe(impression));
    callbacks_.push_back(MediationSdk::OnRewardedInterstitialRevenuePaid.Subscribe(impression));
    SetupRewarded();
    SetupInterstitial();
    // A banner asked for before the SDK was ready was only noted by ShowBanner. The request is
    // carried out now, unless HideBanner withdrew it.
    if (bannerPending_) {
        bannerPending_ = false;
        ShowBanner();
    }
}

// --- rewarded videos

void AppLovinProvider::SetupRewarded() {
    const engine::Ref<AppLovinProvider> self(this);
    // Wraps a handler so that it runs only while the component exists, and passes it the component
    // as its first argument.
    auto with = [self](auto fn) {
        return [self, fn](auto&&... args) {
            if (AppLovinProvider* p = self.get()) fn(*p, args...);
        };
    };
    callbacks_.push_back(MediationSdk::OnRewardedLoaded.Subscribe(
        with([](AppLovinProvider& p, const std::string&, const MediationAdInfo&) {
            // A successful load ends the run of failures, so the next failure waits about 1.41 s
            // again.
            p.retryAttempt = 0;
            p.VideoCachedSuccessfulEvent.Raise();
        })));
    callbacks_.push_back(MediationSdk::OnRewardedLoadFailed.Subscribe(
        with([](AppLovinProvider& p, const std::string&, const MediationErrorInfo&) {
            p.VideoCachedFailEvent.Raise();
            // Counted before the delay is computed, so the first failure uses attempt 1.
            p.retryAttempt += 1;
            p.StartCoroutine(p.RetryRewarded(RetryDelaySeconds(p.retryAttempt)));
        })));
    callbacks_.push_back(MediationSdk::OnRewardedDisplayFailed.Subscribe(
        with([](AppLovinProvider& p, const std::string&, const MediationErrorInfo&, const MediationAdInfo&) {
            // A video that was never displayed can earn nothing, so the reward window closes at
            // once and no EndOfVideo is started for it.
            p.wasRewarded = false;
            p.rewardWindowOpen_ = false;
            p.VideoFailEvent.Raise(p.lastVideoPlacement);
            p.isVideoShowed = false;
            p.LoadRewarded();
        })));
    callbacks_.push_back(MediationSdk::OnRewardedDisplayed.Subscribe(
        with([](AppLovinProvider& p, const std::string&, const MediationAdInfo&) {
            p.VideoDisplayEvent.Raise(p.lastVideoPlacement);
        })));
    callbacks_.push_back(MediationSdk::OnRewardedClicked.Subscribe(
        with([](AppLovinProvider& p, const std::string&, const MediationAdInfo&) { p.VideoClickEvent.Raise(); })));
    callbacks_.push_back(MediationSdk::OnRewardedHidden.Subscribe(
        with([](AppLovinProvider& p, const std::string&, const MediationAdInfo&) {
            // The outcome is left to EndOfVideo, while the next load starts at once. Another video
            // can therefore begin before this one is decided, which is why its serial is passed
            // along.
            p.StartCoroutine(p.EndOfVideo(p.videoSerial_));
            p.isVideoShowed = false;
            p.LoadRewarded();
        })));
    callbacks_.push_back(MediationSdk::OnRewardedReceivedReward.Subscribe(
        with([](AppLovinProvider& p, const std::string&, const MediationReward&, const MediationAdInfo&) {
            // A reward after the decision was made belongs to no video.
            if (p.rewardWindowOpen_) p.wasRewarded = true;
        })));
    LoadRewarded();
}

void AppLovinProvider::LoadRewarded() {
    GetVideoRequestEvent.Raise();
    MediationSdk::LoadRewardedAd(videoId);
}

engine::Routine AppLovinProvider::RetryRewarded(double seconds) {
    // The wait runs in real time, so a change to the game's time scale does not stretch the retry
    // delay.
    co_await engine::WaitRealtime(seconds);
    LoadRewarded();
}

// One ad unit serves every placement, so the placement does not affect the answer.
bool AppLovinProvider::IsVideoAvailable(const std::string& /*placement*/) {
    return MediationSdk::IsInitialized() && MediationSdk::IsRewardedAdReady(videoId);
}

bool AppLovinProvider::IsVideoShowed() { return isVideoShowed; }

void AppLovinProvider::ShowVideo(const std::string& placement) {
    if (!IsVideoAvailable(placement)) {
        // The failure is raised at the end of the frame, so the caller does not receive it from
        // inside its own ShowVideo call.
        StartCoroutine(FailVideoAtEndOfFrame());
        return;
    }
    isVideoShowed = true;
    lastVideoPlacement = placement;
    // Clears what an earlier video may have left and opens the window before the SDK is called, so
    // a reward can only be credited from this point on.
    wasRewarded = false;
    rewardWindowOpen_ = true;
    ++videoSerial_;
    MediationSdk::ShowRewardedAd(videoId, placement);
}

engine::Routine AppLovinProvider::FailVideoAtEndOfFrame() {
    co_await engine::EndOfFrame();
    VideoFailEvent.Raise(lastVideoPlacement);
}

// Waits kRewardWindowSeconds because the SDK may deliver the reward after the video is hidden,
// then raises exactly one of success or cancel.
engine::Routine AppLovinProvider::EndOfVideo(std::uint64_t video) {
    co_await engine::WaitRealtime(kRewardWindowSeconds);
    // If video 5 started while video 4 was waiting, 4 no longer matches the serial: it ends as
    // cancelled and the flags, which now belong to 5, are left alone.
    const bool rewarded = wasRewarded && video == videoSerial_;
    if (video == videoSerial_) {
        rewardWindowOpen_ = false;
        wasRewarded = false;
    }
    if (rewarded)
        VideoSuccessEvent.Raise();
    else
        VideoCaneceledEvent.Raise();
}

// --- interstitials

void AppLovinProvider::SetupInterstitial() {
    const engine::Ref<AppLovinProvider> self(this);
    auto with = [self](auto fn) {
        return [self, fn](auto&&... args) {
            if (AppLovinProvider* p = self.get()) fn(*p, args...);
        };
    };
    callbacks_.push_back(MediationSdk::OnInterstitialLoaded.Subscribe(
        with([](AppLovinProvider& p, const std::string&, const MediationAdInfo&) {
            p.retryInterstitialAttempt = 0;
            p.InterstitialCachedSuccessfulEvent.Raise();
        })));
    callbacks_.push_back(MediationSdk::OnInterstitialLoadFailed.Subscribe(
        with([](AppLovinProvider& p, const std::string&, const MediationErrorInfo&) {
            p.InterstitialCachedFailEvent.Raise();
            // Interstitials keep their own attempt count, so failed rewarded loads do not lengthen
            // this delay.
            p.retryInterstitialAttempt += 1;
            p.StartCoroutine(p.RetryInterstitial(RetryDelaySeconds(p.retryInterstitialAttempt)));
        })));
    callbacks_.push_back(MediationSdk::OnInterstitialDisplayFailed.Subscribe(
        with([](AppLovinProvider& p, const std::string&, const MediationErrorInfo&, const MediationAdInfo&) {
            p.isAdShow = false;
            p.AdFailEvent.Raise();
            p.CacheInterstitial();
        })));
    callbacks_.push_back(MediationSdk::OnInterstitialHidden.Subscribe(
        with([](AppLovinProvider& p, const std::string&, const MediationAdInfo&) {
            // Cleared before the event, so listeners already see that no interstitial is showing.
            // The next one is requested after they have run.
            p.isAdShow = false;
            p.EndOfAdEvent.Raise();
            p.CacheInterstitial();
        })));
    callbacks_.push_back(MediationSdk::OnInterstitialDisplayed.Subscribe(
        with([](AppLovinProvider& p, const std::string&, const MediationAdInfo&) {
            p.InterstitialDisplayEvent.Raise(p.lastInterstitialPlacement);
        })));
    callbacks_.push_back(MediationSdk::OnInterstitialClicked.Subscribe(with(
        [](AppLovinProvider& p, const std::string&, const MediationAdInfo&) { p.InterstitialClickedEvent.Raise(); })));
    // With automatic caching off, the first load waits for StartCachingInterstitial. Later loads
    // follow each close or failure in both modes.
    if (autoInterstitialCaching) CacheInterstitial();
}

void AppLovinProvider::CacheInterstitial() {
    // Before the SDK is ready nothing is loaded and no request event is raised.
    if (!MediationSdk::IsInitialized()) return;
    MediationSdk::LoadInterstitial(interstitialId);
    GetInterstitialRequestEvent.Raise();
}

engine::Routine AppLovinProvider::RetryInterstitial(double seconds) {
    co_await engine::WaitRealtime(seconds);
    CacheInterstitial();
}

void AppLovinProvider::StartCachingInterstitial() {
    // With automatic caching on, SetupInterstitial makes the first request, so a second one is
    // avoided here.
    if (!autoInterstitialCaching) CacheInterstitial();
}

bool AppLovinProvider::IsInterstitialReady(const std::string& /*placement*/) {
    return MediationSdk::IsInitialized() && MediationSdk::IsInterstitialReady(interstitialId);
}

void AppLovinProvider::ShowAdWithLocation(const std::string& placement) {
    // An unready interstitial ends here without an event, so callers have to check
    // IsInterstitialReady first.
    if (!IsInterstitialReady(placement)) return;
    lastInterstitialPlacement = placement;
    MediationSdk::ShowInterstitial(interstitialId, placement);
    isAdShow = true;
}

// --- banner

void AppLovinProvider::ShowBanner() {
    if (!MediationSdk::IsInitialized()) {
        bannerPending_ = true;
        return;
    }
    BannerShowEvent.Raise();
    // The banner view and its handlers are created on the first show only; later calls just make
    // the same view visible, and clicks are not reported twice.
    if (!isBannerCreated) {
        const engine::Ref<AppLovinProvider> self(this);
        callbacks_.push_back(MediationSdk::OnBannerClicked.Subscribe([self](std::string unit, MediationAdInfo) {
            if (AppLovinProvider* p = self.get()) p->ClickOnBannerEvent.Raise(unit);
        }));
        // The SDK keeps the banner view and loads it again by itself.
        callbacks_.push_back(MediationSdk::OnBannerLoadFailed.Subscribe([](std::string, MediationErrorInfo) {}));
        MediationSdk::CreateBanner(bannerId, platform::BannerPosition::BottomCenter);
        isBannerCreated = true;
    }
    MediationSdk::ShowBanner(bannerId);
}

void AppLovinProvider::HideBanner() {
    // Withdrawn even before the SDK is ready; otherwise OnSdkInitialized would still bring up a
    // banner that has since been hidden.
    bannerPending_ = false;
    if (!MediationSdk::IsInitialized()) return;
    MediationSdk::HideBanner(bannerId);
    BannerHideEvent.Raise();
}

// --- revenue

void AppLovinProvider::OnImpression(const std::string& adUnitId, const MediationAdInfo& info) {
    // The parameter switches off only the revenue tracker, and only with the exact value "TRUE".
    // The analytics events below are sent either way.
    if (Mivex::GetParameter("Mivex_DISABLE_SENDING_IMPRESSION_DATA_IS") != "TRUE") {
        if (AdImpressionTracker* tracker = impressionTracker_.get()) tracker->AddRevenue(info.revenue);
    }
    auto analytics = Talvex::Core::GetService<Talvex::Firebase::IFirebaseService>();
    // Without a registered analytics service the impression is not logged, but its revenue has
    // already been added above.
    if (!analytics) return;
    const Talvex::Firebase::AnalyticsParameters parameters{
        {"ad_platform", std::string("appLovinMAX")},
        {"ad_source", info.networkName},
        {"ad_format", info.placement},
        {"ad_unit_name", adUnitId},
        {"currency", std::string("USD")},
        {"value", info.revenue},
    };
    analytics->LogEvent("ad_impression", parameters);
    analytics->LogEvent("custom_ad_impression", parameters);
}

}  // namespace Zentari::HyperCasual
