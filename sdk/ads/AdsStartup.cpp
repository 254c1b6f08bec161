// Hands the SDK's start-up the facade's start-up calls (sdk/core cannot name this library), once, as the
// library loads.
#include "sdk/ads/Ads.h"
#include "sdk/core/AdsSeams.h"

namespace SDKManager {
namespace {

const bool kHooked = [] {
    Zentari::HyperCasual::AdsStartupHooks::Set({
        .setupPMEvents = [] { Ads::SetupPMEvents(); },
        .init = [] { Ads::Init(); },
        .delayedShowBanner = [](float seconds) { return Ads::DelayedShowBanner(seconds); },
        .countSecondFromLastInterstitial = [] { ++Ads::timeFromLastInterstitial; },
    });
    return true;
}();

}  // namespace
}  // namespace SDKManager
