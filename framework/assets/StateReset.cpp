// The bundle loads under way are process-wide (they advance through the main-thread queue): a run
// that ends forgets them, so the next one starts with none.
#include "engine/core/ProcessState.h"
#include "framework/assets/AssetsResourcesLoader.h"

namespace Talvex::Assets {
namespace {

const engine::ProcessState::Entry kReset{"framework.assets", [] { AssetsResourcesLoader::DropBundleLoads(); }};

}  // namespace
}  // namespace Talvex::Assets
