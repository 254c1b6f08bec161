/*
 * Passes an interstitial's calls on to its core, which holds the state, and hands the prepared
 * show request to the web-view plug-in.
 */
#include "framework/crosspromo/Interstitial.h"

#include <utility>

#include "platform/WebViewAds.h"

namespace Talvex::CrossPromo {

Interstitial::Interstitial(AdObjectCore core) : core_(std::move(core)) { core_.unit = AdUnit::Interstitial; }

void Interstitial::Show() {
    // Without a result from PrepareShow() the plug-in is not called at all.
    if (const auto json = core_.PrepareShow("interstitial"))
        platform::WebViewInterstitial::ShowInterstitial(core_.identifier, core_.localHostAssetUrl, *json);
}

// The core gets a weak reference, so a click does not by itself keep the advert alive.
void Interstitial::Click() { core_.Click(weak_from_this(), Clicked); }

void Interstitial::Hide() {
    Hidden.Raise();
    core_.isDestroyed = true;
}

void Interstitial::Destroy() { core_.isDestroyed = true; }

void Interstitial::Impress() { core_.Impress(); }

void Interstitial::OnExecuted(bool success) { core_.Executed(*this, success); }

}  // namespace Talvex::CrossPromo
