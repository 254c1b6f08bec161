#pragma once
// An exhaust effect of a vehicle: how strongly it smokes, from the engine and
// the throttle of the vehicle it points at. The effects layer draws it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::vehicle {

class VehicleController;

class VehicleExhaust : public Component {
public:
    Ref<VehicleController> carController;  // the vehicle whose engine it shows; the one above when empty
    float minEmission = 0.1f;              // idling
    float maxEmission = 1.0f;              // full throttle

    float emission() const { return emission_; }  // 0 when the engine is off or there is no vehicle

    void Awake() override;
    void Update() override;

private:
    float emission_ = 0;
};

}  // namespace engine::vehicle
