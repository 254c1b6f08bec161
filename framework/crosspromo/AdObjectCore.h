#pragma once
// What the web-view ad objects (Banner, Interstitial, Rewarded) share: their identity and advert,
// the usable check, the display data handed to the plug-in, the one impression and the click
// dispatch. Each ad object holds one.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/crosspromo/AdData.h"
#include "framework/crosspromo/AdUnit.h"
#include "framework/crosspromo/IAd.h"
#include "framework/privacy/Future.h"

namespace Talvex::CrossPromo {

// Where impressions and clicks go; empty members reach the cross-promotion service registered with
// the host at the time of the call.
struct AdDispatch {
    std::function<void(AdUnit, const DisplayedAdInfo&)> executeImpression;
    std::function<Privacy::Future<void>(AdUnit, const DisplayedAdInfo&)> executeClick;
};

// Reports an impression through `dispatch`, or to the service registered with the host.
void DispatchImpression(const AdDispatch& dispatch, AdUnit unit, const DisplayedAdInfo& info);

// A new GUID in its standard text form ("xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", lower case).
std::string NewGuidText();

struct AdObjectCore {
    static constexpr const char* kDisposedMessage =
        "This ad is disposed and should no longer be used. Request new ad through the service.";

    AdUnit unit = AdUnit::Banner;
    std::string identifier;
    std::string localHostAssetUrl;
    std::string localContentAssetUrl;
    DisplayedAdInfo currentlyDisplayedAdInfo;
    bool isDestroyed = false;
    bool impressionTracked = false;
    AdDispatch dispatch;

    // The object for `ad` in `placement`, with a new identifier.
    static AdObjectCore For(AdUnit unit, const AdData& ad, const std::string& placement, AdDispatch dispatch);

    // False (after reporting the invalid operation) once the object is spent.
    bool CheckUsable() const;
    // {"$asset_path_0$": localContentAssetUrl}.
    std::string DisplayContentJson() const;
    // When usable: logs "[CP] Show <kind> with id ..." and answers the display data for the plug-in.
    std::optional<std::string> PrepareShow(const char* kind) const;
    // Reports the impression the first time only.
    void Impress();
    // The plug-in's show outcome for `ad`: success reports the impression, then raises Shown.
    void Executed(IAd& ad, bool success);
    // Walks the click chain, then raises `clicked` on the main thread, unless `owner` is gone by then.
    void Click(std::weak_ptr<IAd> owner, engine::Notification<>& clicked) const;
};

}  // namespace Talvex::CrossPromo
