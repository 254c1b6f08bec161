#include "sdk/core/AdsSeams.h"

namespace Zentari::HyperCasual {

// Out of line, so each interface's type information lives in this library alone and the facade's
// casts from a component work whichever library created it.
IAdsProvider::~IAdsProvider() = default;
bool IAdsProvider::IsInterstitialReady(const std::string&) { return false; }
void IAdsProvider::ShowAdWithLocation(const std::string&) {}
bool IAdsProvider::IsVideoAvailable(const std::string&) { return false; }
bool IAdsProvider::IsVideoShowed() { return false; }
void IAdsProvider::ShowVideo(const std::string&) {}
void IAdsProvider::ShowBanner() {}
void IAdsProvider::HideBanner() {}
IInterstitialMechanism::~IInterstitialMechanism() = default;
IRewardedMechanism::~IRewardedMechanism() = default;
IBannerMechanism::~IBannerMechanism() = default;

AdsStartupHooks& AdsStartupHooks::Current() {
    static AdsStartupHooks hooks;
    return hooks;
}

void AdsStartupHooks::Set(AdsStartupHooks hooks) { Current() = std::move(hooks); }

}  // namespace Zentari::HyperCasual
