#include "sdk/core/AdsSeams.h"

namespace Zentari::HyperCasual {

// Out of line, so each interface's type information lives in this library alone and the facade's
// casts from a component work whichever library created it.
IAdsProvider::~IAdsProvider() = default;
IInterstitialMechanism::~IInterstitialMechanism() = default;
IRewardedMechanism::~IRewardedMechanism() = default;
IBannerMechanism::~IBannerMechanism() = default;

AdsStartupHooks& AdsStartupHooks::Current() {
    static AdsStartupHooks hooks;
    return hooks;
}

void AdsStartupHooks::Set(AdsStartupHooks hooks) { Current() = std::move(hooks); }

}  // namespace Zentari::HyperCasual
