#pragma once
// The mediation network adapter over the mediation SDK (platform::MediationSdk, the test network on a
// desktop). Start-up creates it on the child "AppLovinProvider", calls SetConsent, then Initialize, and
// hands it to the mechanisms.
//
// - Loads a rewarded video, and (with automatic caching) an interstitial, once the SDK reports itself
//   initialised; a failed load is retried after 2^(n/2) s of real time for the n-th failure in a row
//   (1.41, 2, 2.83, 4, ...), without bound; a success resets n.
// - A closed rewarded video ends 0.5 s of real time after the hidden callback, as success when the
//   reward came while it showed or in that half second, else as cancelled. A reward outside that
//   window is dropped, and the flag is cleared when a video starts, so it never counts for the next.
// - A video asked for with nothing ready fails at the end of the frame, never inside the call.
// - A banner asked for before the SDK is initialised is remembered and shown on initialisation,
//   unless HideBanner came in between; BannerShowEvent is raised when the banner is shown.
// - Every paid impression is logged as "ad_impression" and "custom_ad_impression" and added to the
//   lifetime revenue (AdImpressionTracker.h) unless "Mivex_DISABLE_SENDING_IMPRESSION_DATA_IS" is "TRUE".
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "platform/MediationSdk.h"
#include "sdk/core/AdsSeams.h"

namespace Zentari::HyperCasual {

class AdImpressionTracker;

class AppLovinProvider : public engine::Component, public IAdsProvider {
public:
    static constexpr double kRewardWindowSeconds = 0.5;

    // Switches a build may read; the provider itself does not consult them.
    bool isProviderEnable = true;
    bool isVideoEnable = true;
    bool isBannerEnable = true;

    bool autoInterstitialCaching = true;
    std::string videoId;
    std::string interstitialId;
    std::string bannerId;
    bool isVideoShowed = false;
    bool isBannerCreated = false;
    bool wasRewarded = false;
    std::string lastVideoPlacement;
    std::string lastInterstitialPlacement;
    bool consent = false;
    float retryAttempt = 0;
    float retryInterstitialAttempt = 0;
    bool isAdShow = false;

    // The wait before the next load after `attempt` failures in a row.
    static double RetryDelaySeconds(float attempt);

    void SetConsent(bool hasConsent) override;
    void Initialize(bool autoCaching) override;
    void StartCachingInterstitial() override;
    bool IsInterstitialReady(const std::string& placement) override;
    void ShowAdWithLocation(const std::string& placement) override;
    bool IsVideoAvailable(const std::string& placement) override;
    bool IsVideoShowed() override;
    void ShowVideo(const std::string& placement) override;
    void ShowBanner() override;
    void HideBanner() override;

    AdImpressionTracker* impressionTracker() const { return impressionTracker_.get(); }
    // A banner was asked for before initialisation and is still wanted.
    bool bannerPending() const { return bannerPending_; }

private:
    void OnSdkInitialized();
    void SetupRewarded();
    void SetupInterstitial();
    void LoadRewarded();
    void CacheInterstitial();
    void OnImpression(const std::string& adUnitId, const platform::MediationAdInfo& info);
    engine::Routine RetryRewarded(double seconds);
    engine::Routine RetryInterstitial(double seconds);
    engine::Routine EndOfVideo(std::uint64_t video);
    engine::Routine FailVideoAtEndOfFrame();

    engine::Ref<AdImpressionTracker> impressionTracker_;
    bool initializeAsked_ = false;
    bool bannerPending_ = false;
    // The video shown last, and whether its reward can still arrive (showing, or in the window).
    std::uint64_t videoSerial_ = 0;
    bool rewardWindowOpen_ = false;
    engine::Subscription sdkInitialized_;
    std::vector<engine::Subscription> callbacks_;
};

}  // namespace Zentari::HyperCasual
