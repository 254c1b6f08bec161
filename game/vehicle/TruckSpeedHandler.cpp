/*
 * Writes the vehicle's top speed each frame from the gear control's direction: 20 in neutral or
 * reverse, the speed saved at start in drive. Without a gear control or a controller it changes
 * nothing.
 */
#include "game/vehicle/TruckSpeedHandler.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/vehicle/PlayerVehicle.h"
#include "engine/vehicle/VehicleController.h"
#include "game/vehicle/UIGearSelector.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<TruckSpeedHandler>("TruckSpeedHandler")
                            .Field("truckController", &TruckSpeedHandler::truckController)
                            .Done();
}

void TruckSpeedHandler::Start() {
    // A controller assigned in the scene wins; the search from the root is only the fallback.
    if (!truckController)
        truckController = engine::vehicle::PlayerVehicle::FindController(transform().root().gameObject());
    engine::vehicle::VehicleController* controller = truckController.get();
    if (!controller) {
        engine::Log::Warning("TruckSpeedHandler: no vehicle controller on the vehicle");
        return;
    }
    // Has to be read before the first Update, which overwrites topSpeed; from then on origSpeed is
    // what brings the drive speed back.
    origSpeed = controller->topSpeed;
    origsteerAngle = controller->steerAngle;
    origsteerAngleMaxSpeed = controller->highspeedsteerAngle;
    origsteerAngleAtSpeed = controller->highspeedsteerAngleAtspeed;
}

void TruckSpeedHandler::Update() {
    UIGearSelector* gear = UIGearSelector::gearButton.get();
    engine::vehicle::VehicleController* controller = truckController.get();
    if (!gear || !controller) return;
    controller->topSpeed = gear->gearDirection != 0 ? kCappedSpeed : origSpeed;
}

}  // namespace game
