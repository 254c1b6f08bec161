/*
 * Registers the scene's shared parking values and offers Find as the way for other components to
 * reach them.
 */
#include "game/vehicle/VehicleParkingThresholdManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"

namespace game {
namespace {
const bool registered =
    engine::RegisterComponent<VehicleParkingThresholdManager>("VehicleParkingThresholdManager")
        .Field("parkingThershold", &VehicleParkingThresholdManager::parkingThershold)
        .Field("boxDrag", &VehicleParkingThresholdManager::boxDrag)
        .Field("boxEffectPower", &VehicleParkingThresholdManager::boxEffectPower)
        .Field("parkingParticlesWinColor", &VehicleParkingThresholdManager::parkingParticlesWinColor)
        .Done();
}

// Also returns nullptr when no world is current. It searches the scene, so it suits a single
// lookup such as the one in WinTrigger::Start, which copies the tolerance and keeps no pointer.
VehicleParkingThresholdManager* VehicleParkingThresholdManager::Find() {
    engine::World* world = engine::World::Current();
    return world ? world->FindObjectOfType<VehicleParkingThresholdManager>(true) : nullptr;
}

}  // namespace game
