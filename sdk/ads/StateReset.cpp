// The advertising layer's process-wide values, put back when a run starts and ends.
#include "engine/core/ProcessState.h"
#include "sdk/ads/Ads.h"
#include "sdk/ads/BannerMechanism.h"

namespace SDKManager {
namespace {

const engine::ProcessState::Entry kReset{"sdk.ads", [] {
                                             Ads::ResetState();
                                             Zentari::HyperCasual::BannerMechanism::instance.reset();
                                         }};

}  // namespace
}  // namespace SDKManager
