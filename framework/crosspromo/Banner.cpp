/*
 * Passes the ad interface's calls to the web-view plug-in, while AdObjectCore holds the state and
 * does the shared work of showing, clicking and impressions.
 */
#include "framework/crosspromo/Banner.h"

#include <utility>

#include "framework/logging/Log.h"
#include "platform/WebViewAds.h"

namespace Talvex::CrossPromo {

Banner::Banner(AdObjectCore core) : core_(std::move(core)) { core_.unit = AdUnit::Banner; }

void Banner::Show() {
    // Without prepared JSON the plug-in is not called, so nothing is shown.
    if (const auto json = core_.PrepareShow("banner"))
        platform::WebViewBanner::ShowBanner(core_.identifier, core_.localHostAssetUrl, *json);
}

void Banner::Click() { core_.Click(weak_from_this(), Clicked); }

void Banner::Hide() {
    Log::Info("[CP] Hide banner");
    platform::WebViewBanner::HideBanner();
    Hidden.Raise();
}

void Banner::Destroy() {
    core_.isDestroyed = true;
    platform::WebViewBanner::UnloadBanner();
}

void Banner::Impress() { core_.Impress(); }

void Banner::OnExecuted(bool success) { core_.Executed(*this, success); }

}  // namespace Talvex::CrossPromo
