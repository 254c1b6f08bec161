/*
 * Fills the bottom banner slot by slot, from the mediation provider or from cross-promotion.
 * ShowBanner first ends the old slot through HideBanner, then reads the parameters and picks the
 * source from `count` and `interval`; Update repeats the hide and show when a slot's time is up. A
 * full-screen advert hides the banner but leaves `bannerShouldBeShowed` set, and the event that
 * ends the advert uses that flag to bring the banner back. `timer` marks the start of the current
 * slot, while `plovoBannerTime` adds up cross-promotion time across slots.
 */
#include "sdk/ads/BannerMechanism.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "framework/crosspromo/ICrossPromoAds.h"
#include "framework/host/Core.h"
#include "framework/logging/Log.h"
#include "sdk/ads/InvariantNumber.h"
#include "sdk/core/Mivex.h"
#include "sdk/core/RemoteParameters.h"

namespace Zentari::HyperCasual {

using Talvex::CrossPromo::AdUnit;
using Talvex::CrossPromo::IAd;
using Talvex::CrossPromo::ICrossPromoAds;

engine::Ref<BannerMechanism> BannerMechanism::instance;

namespace {
const bool registered = engine::RegisterComponent<BannerMechanism>(kBannerMechanismType).Done();
}  // namespace

float BannerMechanism::RefreshTimeFrom(std::string_view text, float current) {
    if (text.empty()) return kDefaultRefreshSeconds;
    float refresh = current;
    // Narrowing a double beyond the range of a float is undefined, so such a value becomes
    // infinity here and falls to the default below: "1e39" gives 20, "35.5" gives 35.5, and "abc"
    // with `current` at 30 stays 30.
    if (const std::optional<double> value = ReadInvariant(text))
        refresh = std::fabs(*value) <= std::numeric_limits<float>::max() || std::isnan(*value)
                      ? static_cast<float>(*value)
                      : std::numeric_limits<float>::infinity();
    else
        Talvex::Log::Warning(
            fmt::format("plovo banner time refresh parse error: \"{}\" is not a decimal number", text));
    // Without this a zero, negative or endless refresh time would reload the banner every frame or never.
    if (!std::isfinite(refresh) || refresh <= 0) refresh = kDefaultRefreshSeconds;
    return refresh;
}

void BannerMechanism::Awake() {
    instance = this;
    const engine::Ref<BannerMechanism> self(this);
    // A full-screen advert can end in any of these five ways, and each has to clear
    // `interstitialOnScreen`, or ShowBanner could go on returning early.
    for (engine::Notification<>* end : {&Mivex::InterstitialCloseEvent, &Mivex::InterstitialFailEvent,
                                        &Mivex::VideoCancelEvent, &Mivex::VideoFailEvent, &Mivex::VideoSuccessEvent})
        fullscreenEnds_.push_back(end->Subscribe([self] {
            if (BannerMechanism* m = self.get()) m->AfterFullscreenAd();
        }));
}

void BannerMechanism::OnDestroy() {
    fullscreenEnds_.clear();
    providerShown_.Unsubscribe();
    heldShown_.Unsubscribe();
    // The member is emptied before Destroy runs, so code reached from there cannot find a
    // half-destroyed advert in `held_`.
    if (held_) std::exchange(held_, nullptr)->Destroy();
    // Another instance may have taken over `instance` since Awake; its entry must survive this
    // one's end.
    if (instance == this) instance.reset();
}

void BannerMechanism::SetAdsProvider(IAdsProvider* provider) {
    providerShown_.Unsubscribe();
    provider_ = provider;
    providerComponent_ = dynamic_cast<engine::Component*>(provider);
    providerBound_ = providerComponent_.get() != nullptr;
    if (!provider) return;
    const engine::Ref<BannerMechanism> self(this);
    providerShown_ = provider->BannerShowEvent.Subscribe([self] {
        if (BannerMechanism* m = self.get()) m->CatchBanner();
    });
}

IAdsProvider* BannerMechanism::AdsProvider() const {
    // Once a component provider is destroyed its Ref reads empty while `provider_` still holds the
    // old address, so the Ref decides; a provider that is no component is returned as it is.
    return providerBound_ && !providerComponent_ ? nullptr : provider_;
}

// Runs after HideBanner, which needs the old `timer` and `refreshTimer` to account for the slot
// that just ended.
void BannerMechanism::ReadParameters() {
    refreshTimer = RefreshTimeFrom(Mivex::GetRemoteParameter(kRefreshKey), refreshTimer);
    timerRunning = true;
    timer = engine::Time::realtimeSinceStartup();

    const std::string text = Mivex::GetRemoteParameter(kIntervalKey);
    if (text.empty()) {
        interval = 0;
        return;
    }
    if (const std::optional<int> value = ::SDKManager::RemoteParameters::ParseInt(text)) {
        interval = *value;
    } else {
        Talvex::Log::Warning(fmt::format("plovo banner interval parse error: \"{}\" is not a whole number", text));
        interval = 0;
    }
}

void BannerMechanism::ShowBanner() {
    if (!Mivex::InitializationComplete() || bannerOnScreen || interstitialOnScreen) return;
    // This also clears `bannerShouldBeShowed`, so the flag can only be set after the call.
    HideBanner(true);
    bannerShouldBeShowed = true;
    ReadParameters();

    IAdsProvider* provider = AdsProvider();
    // The test for a positive interval also guards the modulo against zero. With an interval of 3,
    // counts 0, 3 and 6 are cross-promotion slots and 1, 2, 4 and 5 go to mediation.
    if (interval > 0 && count % interval == 0) {
        plovoOnScreen = true;
        if (!held_) {
            auto service = Talvex::Core::GetService<ICrossPromoAds>();
            held_ = service ? service->GetAd(AdUnit::Banner) : nullptr;
        }
        if (held_) {
            const engine::Ref<BannerMechanism> self(this);
            heldShown_ = held_->Shown.Subscribe([self] {
                if (BannerMechanism* m = self.get()) m->BannerShown.Raise();
            });
            // The local copy keeps the advert alive through Show even if a handler drops `held_`
            // meanwhile.
            const std::shared_ptr<IAd> ad = held_;
            ad->Show();
        }
        // An empty slot stays empty until the next refresh: no mediation banner stands in.
        if (provider) provider->HideBanner();
        bannerOnScreen = true;
        ++count;
        return;
    }

    if (provider) {
        provider->ShowBanner();
        bannerOnScreen = true;
        ++count;
    } else if (!bannerQueued) {
        // Allows one waiting coroutine at a time, however often a banner is asked for before a
        // provider exists.
        bannerQueued = true;
        StartCoroutine(ProviderWait());
    }
}

engine::Routine BannerMechanism::ProviderWait() {
    while (true) {
        if (IAdsProvider* provider = AdsProvider()) {
            // Only while the banner is still wanted and nothing covers the screen: a banner the game
            // took down, or one under a full-screen advert, must not appear when the provider arrives.
            if (bannerShouldBeShowed && !interstitialOnScreen) provider->ShowBanner();
            bannerQueued = false;
            co_return;
        }
        co_await engine::WaitRealtime(1.0);
    }
}

void BannerMechanism::HideBanner(bool userAction) {
    const double now = engine::Time::realtimeSinceStartup();
    // Charged only while `plovoOnScreen` is set, so a second HideBanner in a row adds nothing.
    // With a refresh time of 20, a slot cut short at 12 s leaves the advert hidden but kept; 12 s
    // more make 24, and it is destroyed.
    if (plovoOnScreen) plovoBannerTime += now - timer;
    if (userAction) bannerShouldBeShowed = false;
    bannerOnScreen = false;
    plovoOnScreen = false;
    timerRunning = false;
    heldShown_.Unsubscribe();
    if (plovoBannerTime > refreshTimer) {
        if (held_) std::exchange(held_, nullptr)->Destroy();
        plovoBannerTime = 0;
    } else if (held_) {
        const std::shared_ptr<IAd> ad = held_;
        ad->Hide();
    }
    if (IAdsProvider* provider = AdsProvider()) provider->HideBanner();
}

void BannerMechanism::FullscreenAdShowed() {
    interstitialOnScreen = true;
    if (bannerOnScreen) HideBanner(false);
}

void BannerMechanism::Update() {
    if (!timerRunning || engine::Time::realtimeSinceStartup() - timer <= refreshTimer) return;
    // With mediation only the network refreshes its own banner.
    if (interval == 0) return;
    // The order matters: ShowBanner returns at once while `bannerOnScreen` is still true.
    HideBanner(false);
    ShowBanner();
}

void BannerMechanism::AfterFullscreenAd() {
    interstitialOnScreen = false;
    if (bannerShouldBeShowed && !bannerOnScreen) ShowBanner();
}

void BannerMechanism::CatchBanner() {
    // A mediation banner that arrives late must not cover the cross-promotion one. The network
    // announces its banner before putting it up, so it is taken down again once the frame is over.
    if (!plovoOnScreen) return;
    if (IAdsProvider* provider = AdsProvider()) provider->HideBanner();
    StartCoroutine(CatchBannerAfterFrame());
}

engine::Routine BannerMechanism::CatchBannerAfterFrame() {
    co_await engine::EndOfFrame();
    // The slot may have changed during the wait, and a mediation banner chosen since then must
    // stay up.
    if (!plovoOnScreen) co_return;
    if (IAdsProvider* provider = AdsProvider()) provider->HideBanner();
}

}  // namespace Zentari::HyperCasual
