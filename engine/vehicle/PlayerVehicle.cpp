/*
 * Holds one process-wide reference to the player's vehicle and moves the player-control switch
 * along with it.
 */
#include "engine/vehicle/PlayerVehicle.h"

#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "engine/vehicle/VehicleController.h"

namespace engine::vehicle {
namespace {
Ref<VehicleController>& Slot() {
    static Ref<VehicleController> current;
    return current;
}
const ProcessState::Entry kReset{"engine.player-vehicle", [] { Slot() = nullptr; }};
}  // namespace

// A different vehicle loses control before the new one takes the slot. Registering the same
// vehicle again only updates its switch, and null leaves the slot empty.
void PlayerVehicle::Register(VehicleController* vehicle, bool controllable) {
    if (VehicleController* old = Slot().get(); old && old != vehicle) old->SetCanControl(false);
    Slot() = vehicle;
    if (vehicle) vehicle->SetCanControl(controllable);
}

void PlayerVehicle::Deregister() {
    if (VehicleController* old = Slot().get()) old->SetCanControl(false);
    Slot() = nullptr;
}

VehicleController* PlayerVehicle::Current() { return Slot().get(); }

// A vehicle that is already being destroyed counts as inactive, even while the reference still
// resolves.
VehicleController* PlayerVehicle::Active() {
    VehicleController* v = Slot().get();
    return v && v->gameObject().activeInHierarchy() && !v->isDestroying() ? v : nullptr;
}

VehicleController* PlayerVehicle::FindController(GameObject& root) {
    return root.GetComponentInChildren<VehicleController>(true);
}

}  // namespace engine::vehicle
