#pragma once
// A direct-drive prototype truck: moved along its own axis by a fixed step
// per frame while the drive input is full, yawed (with its trailer) by the
// steer input; its wheels spin for show.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class TruckController : public engine::Component {
public:
    float speed = 0.5f;  // units per frame
    float verticalInput = 0;
    float horizontalInput = 0;
    float steerFactor = 1;  // degrees per frame at full steer
    int gear = 1;
    float startSpeed = 0;
    engine::Ref<engine::GameObject> trailer;
    std::vector<engine::Ref<engine::GameObject>> allWheels;

    static constexpr float kWheelSpinDegrees = 15;

    void FrontGear();
    void RearGear();

    void Start() override;
    void Update() override;
};

}  // namespace game
