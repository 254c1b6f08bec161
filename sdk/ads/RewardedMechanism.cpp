/*
 * Serves each rewarded video request from the mediation provider or from one held cross-promotion
 * advert, and passes both sources' events through the same OnVideo methods. Initialize ties the
 * interval to the remote configuration; ShowRewarded then picks the source from the interval and
 * `normalAdsCounter`. A cross-promotion video ends in a coroutine that waits for the end of the
 * frame, reports the outcome, destroys the used advert and loads the next one.
 */
#include "sdk/ads/RewardedMechanism.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/crosspromo/ICrossPromoAds.h"
#include "framework/host/Core.h"
#include "sdk/ads/CrossPromoInterval.h"
#include "sdk/core/Mivex.h"

namespace Zentari::HyperCasual {

using Talvex::CrossPromo::AdUnit;
using Talvex::CrossPromo::ICrossPromoAds;
using Talvex::CrossPromo::IRewardedAd;

namespace {
const bool registered = engine::RegisterComponent<RewardedMechanism>(kRewardedMechanismType).Done();
}  // namespace

// Provider callbacks and cross-promotion handlers both end in these methods, so subscribers cannot
// tell which source played.
void RewardedMechanism::OnVideoCachedSuccessfulEvent() { VideoCachedSuccessfulEvent.Raise(); }
void RewardedMechanism::OnVideoDisplayEvent(const std::string& placement) { VideoDisplayEvent.Raise(placement); }
void RewardedMechanism::OnVideoSuccessEvent() { VideoSuccessEvent.Raise(); }
void RewardedMechanism::OnVideoFailEvent(const std::string& placement) { VideoFailEvent.Raise(placement); }
void RewardedMechanism::OnVideoCanceledEvent() { VideoCanceledEvent.Raise(); }
void RewardedMechanism::OnVideoClickEvent() { VideoClickEvent.Raise(); }

void RewardedMechanism::Initialize() {
    const engine::Ref<RewardedMechanism> self(this);
    remoteLoaded_ = WatchRemoteConfig([self] {
        if (RewardedMechanism* m = self.get()) m->ReadInterval();
    });
}

void RewardedMechanism::ReadInterval() {
    const std::string value = Mivex::GetParameter(kIntervalKey);
    // An empty parameter keeps the current interval, which may come from an earlier load.
    if (value.empty()) return;
    cpRewardedInterval = CrossPromoIntervalFrom(value, cpRewardedInterval);
    if (cpRewardedInterval > 0 && !cpRewarded_) LoadCpRewarded();
}

void RewardedMechanism::SetAdsProvider(IAdsProvider* provider) {
    // Only the first provider is taken; subscribing to a refused one would let its events through
    // as well.
    if (!provider_.Set(provider)) return;
    const engine::Ref<RewardedMechanism> self(this);
    providerEvents_.push_back(provider->VideoCachedSuccessfulEvent.Subscribe([self] {
        if (RewardedMechanism* m = self.get()) m->OnVideoCachedSuccessfulEvent();
    }));
    providerEvents_.push_back(provider->VideoDisplayEvent.Subscribe([self](const std::string& placement) {
        if (RewardedMechanism* m = self.get()) m->OnVideoDisplayEvent(placement);
    }));
    providerEvents_.push_back(provider->VideoSuccessEvent.Subscribe([self] {
        if (RewardedMechanism* m = self.get()) m->OnVideoSuccessEvent();
    }));
    providerEvents_.push_back(provider->VideoFailEvent.Subscribe([self](const std::string& placement) {
        if (RewardedMechanism* m = self.get()) m->OnVideoFailEvent(placement);
    }));
    providerEvents_.push_back(provider->VideoCaneceledEvent.Subscribe([self] {
        if (RewardedMechanism* m = self.get()) m->OnVideoCanceledEvent();
    }));
    providerEvents_.push_back(provider->VideoClickEvent.Subscribe([self] {
        if (RewardedMechanism* m = self.get()) m->OnVideoClickEvent();
    }));
}

void RewardedMechanism::LoadCpRewarded() {
    // A negative interval means no cross-promotion, so nothing is fetched, not even by the reload
    // after a video.
    if (cpRewardedInterval < 0) return;
    auto service = Talvex::Core::GetService<ICrossPromoAds>();
    // Only a rewarded advert object can tell whether the reward was earned.
    std::shared_ptr<IRewardedAd> ad =
        service ? std::dynamic_pointer_cast<IRewardedAd>(service->GetAd(AdUnit::Rewarded)) : nullptr;
    // Reached with no service, no advert or one of another type; an advert already held is then
    // left alone.
    if (!ad) return;
    DestroyCpRewarded();
    cpRewarded_ = ad;
    const engine::Ref<RewardedMechanism> self(this);
    cpEvents_.push_back(ad->Clicked.Subscribe([self] {
        if (RewardedMechanism* m = self.get()) m->OnVideoClickEvent();
    }));
    cpEvents_.push_back(ad->Shown.Subscribe([self] {
        if (RewardedMechanism* m = self.get()) m->OnVideoDisplayEvent(m->lastPlacement);
    }));
    // The callback holds the advert weakly so as not to prolong its life; lock() then gives the
    // coroutine a strong pointer that lasts through its wait.
    const std::weak_ptr<IRewardedAd> weak = ad;
    cpEvents_.push_back(ad->Hidden.Subscribe([self, weak] {
        if (RewardedMechanism* m = self.get()) m->StartCoroutine(m->CpHidden(weak.lock()));
    }));
    cpEvents_.push_back(ad->ShowFailed.Subscribe([self, weak] {
        if (RewardedMechanism* m = self.get()) m->StartCoroutine(m->CpShowFailed(weak.lock()));
    }));
}

void RewardedMechanism::DestroyCpRewarded() {
    if (!cpRewarded_) return;
    // Unsubscribing first keeps events raised by Destroy from starting another CpHidden or
    // CpShowFailed, and the member is already empty when Destroy runs.
    cpEvents_.clear();
    std::shared_ptr<IRewardedAd> ad = std::move(cpRewarded_);
    cpRewarded_.reset();
    ad->Destroy();
}

bool RewardedMechanism::IsCpRewardedReady() {
    if (!cpRewarded_) LoadCpRewarded();
    return cpRewarded_ != nullptr;
}

bool RewardedMechanism::IsRewardedReady(const std::string& placement) {
    // With a provider present its answer alone decides; the cross-promotion advert is consulted,
    // and fetched if needed, only without one.
    if (IAdsProvider* provider = provider_.get()) return provider->IsVideoAvailable(placement);
    return IsCpRewardedReady();
}

bool RewardedMechanism::IsRewardedShowed() {
    IAdsProvider* provider = provider_.get();
    return provider && provider->IsVideoShowed();
}

void RewardedMechanism::ShowRewarded(const std::string& placement) {
    lastPlacement = placement;
    // With an interval of 2, the first request goes to the provider and the counter becomes 1; the
    // second passes as 1 + 1 >= 2. An interval of 1 prefers cross-promotion on each request.
    if (cpRewardedInterval >= 1 && normalAdsCounter + 1 >= cpRewardedInterval && IsCpRewardedReady()) {
        ShowCrossPromo();
        return;
    }
    IAdsProvider* provider = provider_.get();
    if (!provider || !provider->IsVideoAvailable(placement)) {
        // Here an interval of 0 is enough: cross-promotion then never takes a turn of its own but
        // still fills in for the provider.
        if (cpRewardedInterval >= 0 && IsCpRewardedReady()) {
            ShowCrossPromo();
            return;
        }
        StartCoroutine(FailAtEndOfFrame());
        return;
    }
    // Counts provider videos only; a failed request leaves the turn order unchanged.
    ++normalAdsCounter;
    provider->ShowVideo(placement);
}

void RewardedMechanism::ShowCrossPromo() {
    normalAdsCounter = 0;
    // Holds the advert through Show, in case a handler called from there releases `cpRewarded_`.
    std::shared_ptr<IRewardedAd> ad = cpRewarded_;
    ad->Show();
}

engine::Routine RewardedMechanism::FailAtEndOfFrame() {
    co_await engine::EndOfFrame();
    // The placement is read after the wait, so it is that of the latest ShowRewarded call, even
    // one made later in the same frame.
    OnVideoFailEvent(lastPlacement);
}

engine::Routine RewardedMechanism::CpHidden(std::shared_ptr<IRewardedAd> ad) {
    co_await engine::EndOfFrame();
    // The reward has to be asked for before the advert is destroyed below. An advert that was
    // already gone when it hid counts as cancelled.
    if (ad && ad->GrantReward())
        OnVideoSuccessEvent();
    else
        OnVideoCanceledEvent();
    if (ad && ad == cpRewarded_) DestroyCpRewarded();
    // Loads the next advert now, so it can be ready before the next request; if none comes,
    // IsCpRewardedReady tries again.
    LoadCpRewarded();
}

engine::Routine RewardedMechanism::CpShowFailed(std::shared_ptr<IRewardedAd> ad) {
    co_await engine::EndOfFrame();
    OnVideoFailEvent(lastPlacement);
    // The comparison spares a different advert that took the failed one's place during the wait or
    // in a fail handler.
    if (ad && ad == cpRewarded_) DestroyCpRewarded();
    LoadCpRewarded();
}

}  // namespace Zentari::HyperCasual
