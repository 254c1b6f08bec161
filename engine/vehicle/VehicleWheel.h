#pragma once
// A vehicle's use of one wheel collider: whether it steers, drives, brakes,
// and by how much. A steering multiplier of -1 mirrors the steering (a rig
// built for reversing steers its wheels the other way).
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class WheelCollider;
}  // namespace engine

namespace engine::vehicle {

class VehicleWheel : public Component {
public:
    Ref<WheelCollider> wheelCollider;  // the wheel collider on this object when empty
    Ref<GameObject> wheelModel;        // drawn at the wheel's pose
    bool canSteer = false;
    bool canPower = false;
    bool canBrake = true;
    bool canHandbrake = false;
    float steeringMultiplier = 1.0f;
    float powerMultiplier = 1.0f;
    float brakingMultiplier = 1.0f;
    float handbrakeMultiplier = 1.0f;

    WheelCollider* collider() const;
    // Scales the collider's sideways grip from what it had before the first
    // change (1 restores it); the vehicle lowers it while wedged.
    void SetSidewaysGripShare(float share);

    void Awake() override;
    void LateUpdate() override;

private:
    float baseSidewaysFriction_ = -1;  // unset until first scaled
};

}  // namespace engine::vehicle
