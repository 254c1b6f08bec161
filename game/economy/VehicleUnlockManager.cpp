#include "game/economy/VehicleUnlockManager.h"

#include "engine/core/ContentFields.h"

namespace game {
namespace {
const bool registered = engine::RegisterStruct<VehicleUnlockManager::VehicleReference>("VehicleReference")
                            .Field("ID", &VehicleUnlockManager::VehicleReference::ID)
                            .Done();
}
}  // namespace game
