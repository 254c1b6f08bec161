// The unit controllers' class-wide values, put back when a run starts and ends.
#include "engine/core/ProcessState.h"
#include "framework/crosspromo/BannerController.h"
#include "framework/crosspromo/InterstitialController.h"
#include "framework/crosspromo/RewardedController.h"

namespace Talvex::CrossPromo {
namespace {

const engine::ProcessState::Entry kReset{"framework.crosspromo", [] {
                                             ResetBannerControllerState();
                                             InterstitialController::controller = nullptr;
                                             RewardedController::controller = nullptr;
                                         }};

}  // namespace
}  // namespace Talvex::CrossPromo
