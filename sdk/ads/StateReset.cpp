// The ads facade's process-wide values, put back when a run starts and ends.
#include "engine/core/ProcessState.h"
#include "sdk/ads/Ads.h"

namespace SDKManager {
namespace {

const engine::ProcessState::Entry kReset{"sdk.ads", [] { Ads::ResetState(); }};

}  // namespace
}  // namespace SDKManager
