#pragma once
// Builds the web-view rewarded adverts and routes their listener's events (HandleAdEvent, on the
// main thread) to them. A rewarded advert stays known until its hidden event; events for identifiers
// no longer known are warnings. While initialised it is the class-wide `controller`. Main thread only.
#include <map>
#include <memory>
#include <string>

#include "framework/crosspromo/AdObjectCore.h"
#include "framework/crosspromo/AdUnitControllerBase.h"
#include "framework/crosspromo/Rewarded.h"

namespace Talvex::CrossPromo {

class RewardedController final : public AdUnitControllerBase {
public:
    static RewardedController* controller;

    explicit RewardedController(ControllerContext context, AdDispatch dispatch = {});
    ~RewardedController() override;

    AdUnit SupportedAdUnit() const override { return AdUnit::Rewarded; }
    void Initialize() override;
    void Deinitialize() override;
    std::shared_ptr<IAd> GetAdForPlacement(const std::string& placement) override;

    void OnAdExecuted(const std::string& id, bool success);
    void OnAdClicked(const std::string& id);
    void OnAdHidden(const std::string& id, bool grantReward);

    // "click", "hidden" (data: the reward decision) and "shown" for the class-wide controller.
    static void HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data);

    const std::map<std::string, std::shared_ptr<Rewarded>>& activeAds() const { return activeAds_; }

private:
    std::shared_ptr<Rewarded> Find(const std::string& id) const;

    AdDispatch dispatch_;
    std::map<std::string, std::shared_ptr<Rewarded>> activeAds_;
};

}  // namespace Talvex::CrossPromo
