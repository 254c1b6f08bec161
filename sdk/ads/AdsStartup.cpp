// Hands the SDK's start-up the facade's start-up calls (sdk/core cannot name this library), once, as the
// library loads.
#include "engine/core/Routine.h"
#include "sdk/ads/Ads.h"
#include "sdk/core/AdsSeams.h"

namespace SDKManager {
namespace {

// The banner comes with the advert mechanisms; until then the wait is all there is to it.
engine::Routine WaitThenShowBanner(float seconds) {
    co_await engine::Wait(seconds);
    Ads::DelayedShowBanner(0);
}

const bool kHooked = [] {
    Zentari::HyperCasual::AdsStartupHooks::Set({
        .setupPMEvents = [] { Ads::SetupPMEvents(); },
        .init = [] { Ads::Init(); },
        .delayedShowBanner = [](float seconds) { return WaitThenShowBanner(seconds); },
        .countSecondFromLastInterstitial = [] { ++Ads::timeFromLastInterstitial; },
    });
    return true;
}();

}  // namespace
}  // namespace SDKManager
