#pragma once
// A rewarded cross-promotion advert shown by the web-view plug-in. Its events come through a
// listener made for each show (RewardedController::HandleAdEvent); the reward decision arrives with
// the hidden event. Main thread only.
#include <memory>
#include <string>

#include "framework/crosspromo/AdObjectCore.h"
#include "framework/crosspromo/IAd.h"

namespace Talvex::CrossPromo {

class Rewarded final : public IRewardedAd, public std::enable_shared_from_this<Rewarded> {
public:
    explicit Rewarded(AdObjectCore core);

    void Show() override;
    void Click() override;
    // Hidden without the reward.
    void Hide() override;
    void Destroy() override;
    void Impress() override;
    bool GrantReward() const override { return grantReward_; }

    void OnExecuted(bool success);
    // Spends the object, keeps the decision, raises HiddenWithResult(grant) and then Hidden.
    void HideWithResult(bool grant);

    const std::string& identifier() const { return core_.identifier; }
    const std::string& localHostAssetUrl() const { return core_.localHostAssetUrl; }
    const std::string& localContentAssetUrl() const { return core_.localContentAssetUrl; }
    const DisplayedAdInfo& currentlyDisplayedAdInfo() const { return core_.currentlyDisplayedAdInfo; }
    bool isDestroyed() const { return core_.isDestroyed; }
    bool impressionTracked() const { return core_.impressionTracked; }

private:
    AdObjectCore core_;
    bool grantReward_ = false;
};

}  // namespace Talvex::CrossPromo
