#pragma once
// A cross-promotion banner shown by the web-view plug-in. BannerController builds it and routes the
// plug-in's callbacks to it; the banner mechanism shows it, hides it and destroys it (which also
// unloads the plug-in's banner). Main thread only.
#include <memory>
#include <string>

#include "framework/crosspromo/AdObjectCore.h"
#include "framework/crosspromo/IAd.h"

namespace Talvex::CrossPromo {

class Banner final : public IAd, public std::enable_shared_from_this<Banner> {
public:
    explicit Banner(AdObjectCore core);

    void Show() override;
    void Click() override;
    void Hide() override;
    void Destroy() override;
    void Impress() override;

    // The plug-in's show outcome: success reports the impression, then raises Shown.
    void OnExecuted(bool success);
    // Another banner took this one's place in the plug-in.
    void MarkOverridden() { core_.isDestroyed = true; }

    const std::string& identifier() const { return core_.identifier; }
    const std::string& localHostAssetUrl() const { return core_.localHostAssetUrl; }
    const std::string& localContentAssetUrl() const { return core_.localContentAssetUrl; }
    const DisplayedAdInfo& currentlyDisplayedAdInfo() const { return core_.currentlyDisplayedAdInfo; }
    bool isDestroyed() const { return core_.isDestroyed; }
    bool impressionTracked() const { return core_.impressionTracked; }

private:
    AdObjectCore core_;
};

}  // namespace Talvex::CrossPromo
