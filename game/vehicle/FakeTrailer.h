#pragma once
// A trailer that is not reversed by the simulation: on a shift to reverse it
// comes off its hitch joint, turns kinematic (riding on the tractor, its
// parent) and is swung by hand from the tractor's turn rate; on a shift to
// drive it is hitched again and simulated. While detached its mass is added
// to the tractor's.
//
// Only a change of direction acts: a repeated "R" or "F" is logged and
// ignored, so the tractor's mass never takes the trailer's twice or loses it
// when it was never added.
#include <string>
#include <utility>  // engine/core/Notification.h uses std::exchange

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"

namespace engine {
class ConfigurableJoint;
class Joint;
class Rigidbody;
}  // namespace engine

namespace game {

class FakeTrailer : public engine::Component {
public:
    static constexpr float kYawPerTurnRate = 45;  // degrees of hitch per radian per second of the tractor's turn
    static constexpr float kTurnPerSpeed = 8;     // degrees per second of turning per unit/s of tractor speed

    engine::Ref<engine::Rigidbody> Car;  // the tractor
    engine::Ref<engine::Rigidbody> rigidbody;
    engine::Ref<engine::Joint> configJoint;
    bool active = false;  // detached and steered

    // A gear notice: "R" detaches, "F" hitches again, when that changes anything.
    void HandleEvent(const std::string& arg);
    void Enable();
    void Disable();

    // The hitch angle the trailer swings towards, degrees, for a tractor turning at `yawRate` rad/s.
    static float GoalYaw(float yawRate) { return yawRate * kYawPerTurnRate; }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void LookUp();
    engine::Subscription gearShifted_;
};

}  // namespace game
