#pragma once
// A full-screen cross-promotion advert shown by the web-view plug-in. InterstitialController builds
// it and routes the plug-in's callbacks to it; it is spent once hidden. Main thread only.
#include <memory>
#include <string>

#include "framework/crosspromo/AdObjectCore.h"
#include "framework/crosspromo/IAd.h"

namespace Talvex::CrossPromo {

class Interstitial final : public IAd, public std::enable_shared_from_this<Interstitial> {
public:
    explicit Interstitial(AdObjectCore core);

    void Show() override;
    void Click() override;
    // Raises Hidden and spends the object (the plug-in's own hidden callback does the same).
    void Hide() override;
    void Destroy() override;
    void Impress() override;

    void OnExecuted(bool success);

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
