/*
 * Moves the truck by editing its transform directly. The two gear actions only set the sign of the
 * per-frame step, and Update applies that step while the drive input is full, so a gear press
 * alone moves nothing. Start has to run before a gear action, because both gears rebuild speed
 * from the value saved there.
 */
#include "game/vehicle/TruckController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/ComponentAction.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<TruckController>("TruckController")
                            .Field("speed", &TruckController::speed)
                            .Field("verticalInput", &TruckController::verticalInput)
                            .Field("horizontalInput", &TruckController::horizontalInput)
                            .Field("steerFactor", &TruckController::steerFactor)
                            .Field("gear", &TruckController::gear)
                            .Field("trailer", &TruckController::trailer)
                            .Field("allWheels", &TruckController::allWheels)
                            .Done();
const bool actions = engine::ui::RegisterAction<TruckController>("FrontGear", &TruckController::FrontGear) &&
                     engine::ui::RegisterAction<TruckController>("RearGear", &TruckController::RearGear);
}  // namespace

void TruckController::Start() { startSpeed = speed; }

void TruckController::FrontGear() {
    gear = 1;
    speed = startSpeed;
}

void TruckController::RearGear() {
    gear = -1;
    speed = -startSpeed;
}

void TruckController::Update() {
    // The comparison is exact: an input of 0.9 spins the wheels by 13.5 degrees but leaves the
    // truck where it is.
    if (verticalInput == 1) transform().Translate({0, 0, speed}, engine::Space::Self);
    // Yaw depends on neither speed nor gear, so the truck also turns on the spot. The trailer gets
    // the same angle about its own origin.
    const float yaw = horizontalInput * steerFactor;
    if (yaw != 0) {
        transform().Rotate({0, yaw, 0}, engine::Space::Self);
        if (trailer) trailer->transform().Rotate({0, yaw, 0}, engine::Space::Self);
    }
    const float spin = verticalInput * kWheelSpinDegrees;
    if (spin != 0)
        for (const auto& w : allWheels)
            if (w) w->transform().Rotate({spin, 0, 0}, engine::Space::Self);
}

}  // namespace game
