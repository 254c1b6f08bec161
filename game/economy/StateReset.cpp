// The economy's process-wide values, put back when a run starts and ends.
#include "engine/core/ProcessState.h"
#include "game/economy/BuyHealth.h"
#include "game/economy/CoinsManager.h"
#include "game/economy/SilhouetteDisplay.h"
#include "game/economy/TierManager.h"
#include "game/economy/VehicleUnlockManager.h"

namespace game {
namespace {

// Statics outlive the scene objects, so without this a new run in the same process could meet
// handlers left in onChanged by the last one and instance references to its objects. A further
// static added to the economy needs its own line here.
const engine::ProcessState::Entry kReset{"game.economy", [] {
                                             CoinsManager::instance = nullptr;
                                             CoinsManager::onChanged.Clear();
                                             BuyHealth::instance = nullptr;
                                             TierManager::instance = nullptr;
                                             VehicleUnlockManager::instance = nullptr;
                                             SilhouetteDisplay::instance = nullptr;
                                         }};

}  // namespace
}  // namespace game
