// The bundle loads under way are process-wide (they advance through the main-thread queue): a run
// that ends forgets them, so the next one starts with none, and with loads not held.
#include "engine/core/ProcessState.h"
#include "framework/assets/AssetsResourcesLoader.h"

namespace Talvex::Assets {
namespace {

const engine::ProcessState::Entry kReset{"framework.assets", [] {
                                             AssetsResourcesLoader::DropBundleLoads();
                                             AssetsResourcesLoader::HoldBundleLoads(false);
                                         }};

}  // namespace
}  // namespace Talvex::Assets
