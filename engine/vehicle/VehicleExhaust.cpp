/*
 * Turns the vehicle's engine state and pedal inputs into a smoke strength that is recomputed each
 * update.
 */
#include "engine/vehicle/VehicleExhaust.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/vehicle/VehicleController.h"

namespace engine::vehicle {

void VehicleExhaust::Awake() {
    if (!carController) carController = GetComponentInParent<VehicleController>(true);
}

void VehicleExhaust::Update() {
    const VehicleController* car = carController.get();
    if (!car || !car->engineRunning) {
        emission_ = 0;
        return;
    }
    // The automatic gearbox drives backwards on the brake pedal, so in reverse that pedal stands
    // for the throttle.
    const float pedal =
        car->currentGear < 0 && car->transmission == TransmissionType::Automatic ? car->brakeInput : car->throttleInput;
    // With the default limits, a half-pressed pedal gives 0.1 + 0.9 * 0.5 = 0.55; the clamp keeps
    // out-of-range inputs within the limits.
    emission_ = minEmission + (maxEmission - minEmission) * std::clamp(pedal, 0.0f, 1.0f);
}

namespace {
const bool registered = RegisterComponent<VehicleExhaust>("VehicleExhaust")
                            .Field("carController", &VehicleExhaust::carController)
                            .Field("minEmission", &VehicleExhaust::minEmission)
                            .Field("maxEmission", &VehicleExhaust::maxEmission)
                            .Done();
}  // namespace

}  // namespace engine::vehicle
