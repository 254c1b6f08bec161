/*
 * Serves each interstitial request from the mediation provider or from one held cross-promotion
 * advert, and reports both through the same outward events. Initialize ties the interval to the
 * remote configuration, and ShowInterstitial picks the source from that interval and
 * `normalAdsCounter`. The held advert is used once: after it hides or fails it is destroyed, and
 * the next readiness check fetches another. `showBannerAgain` carries the fact that a banner was
 * taken down from the advert's start to its close.
 */
#include "sdk/ads/InterstitialMechanism.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/crosspromo/ICrossPromoAds.h"
#include "framework/host/Core.h"
#include "sdk/ads/CrossPromoInterval.h"
#include "sdk/core/Mivex.h"

namespace Zentari::HyperCasual {

using Talvex::CrossPromo::AdUnit;
using Talvex::CrossPromo::IAd;
using Talvex::CrossPromo::ICrossPromoAds;

namespace {
const bool registered = engine::RegisterComponent<InterstitialMechanism>(kInterstitialMechanismType).Done();

bool BannerOnScreen() {
    // `wasDestroyed` is tested before `instance` is touched; with no facade or no banner mechanism
    // the answer is false.
    const Mivex* facade = Mivex::wasDestroyed ? nullptr : Mivex::instance.get();
    const IBannerMechanism* banner = facade ? facade->bannerMechanism() : nullptr;
    return banner && banner->BannerOnScreen();
}
}  // namespace

void InterstitialMechanism::Initialize() {
    const engine::Ref<InterstitialMechanism> self(this);
    remoteLoaded_ = WatchRemoteConfig([self] {
        if (InterstitialMechanism* m = self.get()) m->ReadInterval();
    });
}

void InterstitialMechanism::ReadInterval() {
    const std::string value = Mivex::GetParameter(kIntervalKey);
    if (value.empty()) return;
    cpInterstitialInterval = CrossPromoIntervalFrom(value, cpInterstitialInterval);
    // Only a positive interval loads ahead of time; at 0 the advert is fetched when a request or
    // readiness check first needs it.
    if (cpInterstitialInterval > 0 && !cpInterstitial_) LoadCpInterstitial();
}

void InterstitialMechanism::SetAdsProvider(IAdsProvider* provider) {
    // A refused provider must add no subscriptions, or events would reach the game from two
    // sources.
    if (!provider_.Set(provider)) return;
    const engine::Ref<InterstitialMechanism> self(this);
    providerEvents_.push_back(provider->EndOfAdEvent.Subscribe([self] {
        InterstitialMechanism* m = self.get();
        if (!m) return;
        if (m->showBannerAgain) {
            Mivex::ShowBanner();
            m->showBannerAgain = false;
        }
        m->InterstitialCloseEvent.Raise();
    }));
    providerEvents_.push_back(provider->InterstitialClickedEvent.Subscribe([self] {
        if (InterstitialMechanism* m = self.get()) m->InterstitialClickEvent.Raise();
    }));
    providerEvents_.push_back(provider->InterstitialDisplayEvent.Subscribe([self](const std::string& placement) {
        if (InterstitialMechanism* m = self.get()) m->InterstitialDisplayEvent.Raise(placement);
    }));
    providerEvents_.push_back(provider->AdFailEvent.Subscribe([self] {
        if (InterstitialMechanism* m = self.get()) m->InterstitialFailEvent.Raise();
    }));
}

void InterstitialMechanism::LoadCpInterstitial() {
    if (cpInterstitialInterval < 0) return;
    auto service = Talvex::Core::GetService<ICrossPromoAds>();
    std::shared_ptr<IAd> ad = service ? service->GetAd(AdUnit::Interstitial) : nullptr;
    if (!ad) return;
    // The old advert goes only once a new one is in hand, so a fetch that returns nothing leaves
    // it in place.
    DestroyCpInterstitial();
    cpInterstitial_ = ad;
    const engine::Ref<InterstitialMechanism> self(this);
    cpEvents_.push_back(ad->Clicked.Subscribe([self] {
        if (InterstitialMechanism* m = self.get()) m->InterstitialClickEvent.Raise();
    }));
    cpEvents_.push_back(ad->Shown.Subscribe([self] {
        InterstitialMechanism* m = self.get();
        if (!m) return;
        if (BannerOnScreen()) {
            Mivex::HideBanner();
            m->showBannerAgain = true;
        }
        m->InterstitialDisplayEvent.Raise(m->lastPlacement);
    }));
    // A strong pointer in the advert's own callback would keep the advert alive for as long as the
    // callback stays subscribed.
    const std::weak_ptr<IAd> weak = ad;
    cpEvents_.push_back(ad->Hidden.Subscribe([self, weak] {
        if (InterstitialMechanism* m = self.get()) m->StartCoroutine(m->CpHidden(weak.lock()));
    }));
    cpEvents_.push_back(ad->ShowFailed.Subscribe([self, weak] {
        if (InterstitialMechanism* m = self.get()) m->StartCoroutine(m->CpShowFailed(weak.lock()));
    }));
}

void InterstitialMechanism::DestroyCpInterstitial() {
    if (!cpInterstitial_) return;
    // Handlers go first, so an event raised by Destroy cannot start CpHidden or CpShowFailed for
    // an advert being dropped.
    cpEvents_.clear();
    std::shared_ptr<IAd> ad = std::move(cpInterstitial_);
    cpInterstitial_.reset();
    ad->Destroy();
}

bool InterstitialMechanism::IsCpInterstitalReady() {
    if (!cpInterstitial_) LoadCpInterstitial();
    return cpInterstitial_ != nullptr;
}

bool InterstitialMechanism::IsInterstitialReady(const std::string& placement) {
    if (IAdsProvider* provider = provider_.get(); provider && provider->IsInterstitialReady(placement)) return true;
    return IsCpInterstitalReady();
}

void InterstitialMechanism::ShowInterstitial(const std::string& placement) {
    lastPlacement = placement;
    // With an interval of 3, two provider interstitials bring the counter to 2, and the third
    // request passes as 2 + 1 >= 3. If no cross-promotion advert is ready then, the counter stays
    // high and the next request tries again.
    if (cpInterstitialInterval >= 1 && normalAdsCounter + 1 >= cpInterstitialInterval && IsCpInterstitalReady()) {
        ShowCrossPromo();
        return;
    }
    if (IAdsProvider* provider = provider_.get(); provider && provider->IsInterstitialReady(placement)) {
        ++normalAdsCounter;
        provider->ShowAdWithLocation(placement);
        return;
    }
    // The interval is tested as well because an advert loaded before it turned negative may still
    // be held.
    if (cpInterstitialInterval < 0 || !IsCpInterstitalReady()) {
        Fail();
        return;
    }
    ShowCrossPromo();
}

void InterstitialMechanism::ShowCrossPromo() {
    normalAdsCounter = 0;
    std::shared_ptr<IAd> ad = cpInterstitial_;
    ad->Show();
}

void InterstitialMechanism::StartCachingInterstitial() {
    if (IAdsProvider* provider = provider_.get()) provider->StartCachingInterstitial();
}

void InterstitialMechanism::Fail() { StartCoroutine(WaitBeforeFail()); }

engine::Routine InterstitialMechanism::WaitBeforeFail() {
    co_await engine::EndOfFrame();
    InterstitialFailEvent.Raise();
}

engine::Routine InterstitialMechanism::CpHidden(std::shared_ptr<IAd> ad) {
    co_await engine::EndOfFrame();
    // Another advert may have been loaded during the wait; only the one that was hidden is
    // destroyed. This comes before the close event, so a subscriber asking for the next
    // interstitial does not get the used one.
    if (ad && ad == cpInterstitial_) DestroyCpInterstitial();
    if (showBannerAgain) {
        Mivex::ShowBanner();
        showBannerAgain = false;
    }
    InterstitialCloseEvent.Raise();
}

engine::Routine InterstitialMechanism::CpShowFailed(std::shared_ptr<IAd> ad) {
    co_await engine::EndOfFrame();
    if (ad && ad == cpInterstitial_) DestroyCpInterstitial();
    InterstitialFailEvent.Raise();
}

}  // namespace Zentari::HyperCasual
