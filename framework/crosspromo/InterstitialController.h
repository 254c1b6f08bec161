#pragma once
// Builds the web-view interstitials and routes the plug-in's callbacks (to the receiver
// "core_CrossPromo_Interstitials", or as event strings through HandleAdEvent) to them. An
// interstitial stays known until its hidden callback; callbacks for identifiers no longer known are
// warnings. While initialised it is the class-wide `controller`. Main thread only.
#include <map>
#include <memory>
#include <string>

#include "framework/crosspromo/AdObjectCore.h"
#include "framework/crosspromo/AdUnitControllerBase.h"
#include "framework/crosspromo/Interstitial.h"

namespace Talvex::CrossPromo {

class InterstitialController;

// The receiver the plug-in calls back by name.
class InterstitialCommunication {
public:
    static constexpr const char* kReceiverName = "core_CrossPromo_Interstitials";

    void OnAdFailedToShow(const std::string& id);
    void OnAdShown(const std::string& id);
    void OnAdClicked(const std::string& id);
    void OnAdHidden(const std::string& id);
    // A callback by its method name; an unknown one is logged.
    void Receive(const std::string& method, const std::string& id);

    InterstitialController* controller = nullptr;
};

class InterstitialController final : public AdUnitControllerBase {
public:
    static InterstitialController* controller;

    explicit InterstitialController(ControllerContext context, AdDispatch dispatch = {});
    ~InterstitialController() override;

    AdUnit SupportedAdUnit() const override { return AdUnit::Interstitial; }
    void Initialize() override;
    void Deinitialize() override;
    std::shared_ptr<IAd> GetAdForPlacement(const std::string& placement) override;

    void OnAdExecuted(const std::string& id, bool success);
    void OnAdClicked(const std::string& id);
    void OnAdHidden(const std::string& id);

    // "click", "hidden" and "shown" for the class-wide controller.
    static void HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data);

    const std::map<std::string, std::shared_ptr<Interstitial>>& activeAds() const { return activeAds_; }

private:
    std::shared_ptr<Interstitial> Find(const std::string& id) const;

    AdDispatch dispatch_;
    std::map<std::string, std::shared_ptr<Interstitial>> activeAds_;
    std::shared_ptr<InterstitialCommunication> platformProxy_;
};

}  // namespace Talvex::CrossPromo
