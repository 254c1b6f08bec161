#pragma once
// Keeps the bottom banner up while the game wants one: the mediation network's banner, or every N-th
// slot ("PlovoBannerInterval") a cross-promotion banner from the cross-promotion service. With
// cross-promotion in use (N not 0) the slot is re-decided every "BannerRefreshTime" seconds of real
// time. The banner is taken down while a full-screen advert is up and put back after it when it is
// still wanted. A cross-promotion banner is kept for later slots until it has been on screen for
// longer than the refresh time in total; then it is destroyed and the next slot fetches a new one.
//
// A refresh time at or below 0, or not finite, means the default; both parameters are read again on
// every ShowBanner, in the invariant number format.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "framework/crosspromo/IAd.h"
#include "sdk/core/AdsSeams.h"

namespace Zentari::HyperCasual {

class BannerMechanism : public engine::Component, public IBannerMechanism {
public:
    static constexpr const char* kIntervalKey = "PlovoBannerInterval";
    static constexpr const char* kRefreshKey = "BannerRefreshTime";
    static constexpr float kDefaultRefreshSeconds = 20.0f;

    static engine::Ref<BannerMechanism> instance;
    static BannerMechanism* Instance() { return instance.get(); }

    bool bannerOnScreen = false;
    bool bannerShouldBeShowed = false;
    int count = 0;
    int interval = 0;
    double timer = 0;
    float refreshTimer = 0;
    bool timerRunning = false;
    double plovoBannerTime = 0;
    bool plovoOnScreen = false;
    bool interstitialOnScreen = false;
    bool bannerQueued = false;

    void ShowBanner() override;
    void HideBanner(bool userAction) override;
    bool BannerOnScreen() const override { return bannerOnScreen; }
    void SetInterstitialOnScreen(bool onScreen) override { interstitialOnScreen = onScreen; }
    void FullscreenAdShowed();

    // A later provider replaces the earlier one.
    void SetAdsProvider(IAdsProvider* provider) override;
    IAdsProvider* AdsProvider() const;

    // The refresh time the parameter's text gives: empty, at or below 0 or not finite is the default;
    // text that is not a number keeps `current` (or the default when that is 0) and warns.
    static float RefreshTimeFrom(std::string_view text, float current);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ReadParameters();
    void AfterFullscreenAd();
    void CatchBanner();
    engine::Routine ProviderWait();
    engine::Routine CatchBannerAfterFrame();

    IAdsProvider* provider_ = nullptr;
    // Set when the provider is a scene component, so a destroyed one reads as none.
    engine::Ref<engine::Component> providerComponent_;
    bool providerBound_ = false;
    engine::Subscription providerShown_;
    std::shared_ptr<Talvex::CrossPromo::IAd> held_;
    engine::Subscription heldShown_;
    std::vector<engine::Subscription> fullscreenEnds_;
};

}  // namespace Zentari::HyperCasual
