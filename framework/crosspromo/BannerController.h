#pragma once
// Builds the web-view banners and routes the plug-in's callbacks (to the receiver
// "core_CrossPromo_banners", or as event strings through HandleAdEvent) to them. While initialised
// it is the class-wide `controller`. Unknown identifiers are ignored silently; "override" spends the
// banner that was replaced, "unloaded" forgets it. Main thread only.
#include <map>
#include <memory>
#include <string>

#include "framework/crosspromo/AdObjectCore.h"
#include "framework/crosspromo/AdUnitControllerBase.h"
#include "framework/crosspromo/Banner.h"

namespace Talvex::CrossPromo {

class BannerController;

// The receiver the plug-in calls back by name.
class BannerCommunication {
public:
    static constexpr const char* kReceiverName = "core_CrossPromo_banners";

    void OnBannerFailedToShow(const std::string& id);
    void OnBannerShown(const std::string& id);
    void OnBannerClicked(const std::string& id);
    void OnBannerOverriden(const std::string& id);
    void OnBannerUnloaded(const std::string& id);
    // A callback by its method name; an unknown one is logged.
    void Receive(const std::string& method, const std::string& id);

    BannerController* controller = nullptr;
};

class BannerController final : public AdUnitControllerBase {
public:
    // The initialised controller, or null.
    static BannerController* controller;

    explicit BannerController(ControllerContext context, AdDispatch dispatch = {});
    ~BannerController() override;

    AdUnit SupportedAdUnit() const override { return AdUnit::Banner; }
    void Initialize() override;
    void Deinitialize() override;
    std::shared_ptr<IAd> GetAdForPlacement(const std::string& placement) override;

    // 320 by 50 unless set otherwise.
    static BannerSize GetSupportedBannerSize() { return supportedBannerSize; }
    static void SetSupportedBannerSize(BannerSize size) { supportedBannerSize = size; }

    void OnAdExecuted(const std::string& id, bool success);
    void OnAdClicked(const std::string& id);
    void OnAdHidden(const std::string& id);
    void OnAdOverriden(const std::string& id);
    void OnBannerUnloaded(const std::string& id);

    // "click", "hidden", "shown", "override" and "unloaded" for the class-wide controller.
    static void HandleAdEvent(const std::string& adId, const std::string& eventId, const std::string& data);

    const std::map<std::string, std::shared_ptr<Banner>>& banners() const { return banners_; }

private:
    friend void ResetBannerControllerState();
    static BannerSize supportedBannerSize;

    std::shared_ptr<Banner> Find(const std::string& id) const;

    AdDispatch dispatch_;
    std::map<std::string, std::shared_ptr<Banner>> banners_;
    std::shared_ptr<BannerCommunication> bannerCommunication_;
};

// Forgets the class-wide controller and banner size (a run that ends).
void ResetBannerControllerState();

}  // namespace Talvex::CrossPromo
