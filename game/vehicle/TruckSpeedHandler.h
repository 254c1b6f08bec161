#pragma once
// Caps the player vehicle's top speed while the gear control is not in drive.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::vehicle {
class VehicleController;
}

namespace game {

class TruckSpeedHandler : public engine::Component {
public:
    static constexpr float kCappedSpeed = 20;

    engine::Ref<engine::vehicle::VehicleController> truckController;
    float origSpeed = 0;
    float origsteerAngle = 0;
    float origsteerAngleMaxSpeed = 0;
    float origsteerAngleAtSpeed = 0;

    void Start() override;
    void Update() override;
};

}  // namespace game
