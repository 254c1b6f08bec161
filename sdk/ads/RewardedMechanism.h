#pragma once
// Shows the rewarded advert the SDK facade asks for: normally the mediation network's video (through
// the provider), every N-th time a cross-promotion rewarded advert ("PlovoRewardedInterval"; below 0:
// never; 0: only when the network has no video), and merges both sources' outcomes into one set of
// events: success (reward earned), cancelled (closed without reward), failed. Failures and a
// cross-promotion advert's hide or failure reach subscribers at the end of the frame, never inside
// the call that caused them; the next cross-promotion advert is fetched as soon as one is released.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "framework/crosspromo/IAd.h"
#include "sdk/ads/ProviderRef.h"
#include "sdk/core/AdsSeams.h"

namespace Zentari::HyperCasual {

class RewardedMechanism : public engine::Component, public IRewardedMechanism {
public:
    static constexpr const char* kIntervalKey = "PlovoRewardedInterval";

    int normalAdsCounter = 0;
    int cpRewardedInterval = -1;
    std::string lastPlacement;

    void Initialize() override;
    void SetAdsProvider(IAdsProvider* provider) override;
    bool IsRewardedReady(const std::string& placement) override;
    void ShowRewarded(const std::string& placement) override;
    bool IsRewardedShowed() override;
    // Whether a cross-promotion rewarded advert is held, after trying to get one.
    bool IsCpRewardedReady();

    IAdsProvider* adsProvider() const { return provider_.get(); }
    const std::shared_ptr<Talvex::CrossPromo::IRewardedAd>& cpRewarded() const { return cpRewarded_; }

    // Each raises the event of the same name.
    virtual void OnVideoCachedSuccessfulEvent();
    virtual void OnVideoDisplayEvent(const std::string& placement);
    virtual void OnVideoSuccessEvent();
    virtual void OnVideoFailEvent(const std::string& placement);
    virtual void OnVideoCanceledEvent();
    virtual void OnVideoClickEvent();

private:
    void ReadInterval();
    void LoadCpRewarded();
    void DestroyCpRewarded();
    void ShowCrossPromo();
    engine::Routine FailAtEndOfFrame();
    engine::Routine CpHidden(std::shared_ptr<Talvex::CrossPromo::IRewardedAd> ad);
    engine::Routine CpShowFailed(std::shared_ptr<Talvex::CrossPromo::IRewardedAd> ad);

    ProviderRef provider_;
    std::shared_ptr<Talvex::CrossPromo::IRewardedAd> cpRewarded_;
    std::vector<engine::Subscription> cpEvents_;
    std::vector<engine::Subscription> providerEvents_;
    engine::Subscription remoteLoaded_;
};

}  // namespace Zentari::HyperCasual
