#pragma once
// A ray-cast wheel: suspension, steering, drive and brakes, carried by the
// nearest Rigidbody above it. The wheel's object (plus `center`) is where the
// suspension is mounted; the wheel hangs below it along the body's down axis.
//
// Tyres are modelled for parking speeds rather than racing: sideways grip
// removes sliding outright (up to `sidewaysFriction` x load), motor torque
// pushes, brakes stop the contact point without ever reversing it, and a
// little rolling resistance keeps a car at rest from creeping.
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

class Collider;
class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct WheelSlot;
}

struct SuspensionSpring {
    float spring = 35000;  // N/m
    float damper = 4500;   // N·s/m
};

struct WheelHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec3 forwardDir{0.0f, 0.0f, 1.0f};
    glm::vec3 sidewaysDir{1.0f, 0.0f, 0.0f};
    float force = 0;         // suspension load, N
    float forwardSpeed = 0;  // contact speed along the tyre, m/s
    float sidewaysSpeed = 0;
    Collider* collider = nullptr;
};

class WheelCollider : public Component {
public:
    WheelCollider();
    ~WheelCollider() override;

    float radius = 0.5f;
    float suspensionDistance = 0.3f;  // travel, metres
    SuspensionSpring suspensionSpring;
    glm::vec3 center{0.0f};
    float forwardFriction = 1.0f;   // grip coefficient along the tyre
    float sidewaysFriction = 1.2f;  // grip coefficient across it
    float rollingResistance = 0.015f;
    // Tyre forces act this far above the contact point (lower roll and pitch).
    float forceAppPointDistance = 0.0f;

    // Inputs, set each step by a vehicle controller.
    float motorTorque = 0;  // N·m, positive drives forward
    float brakeTorque = 0;  // N·m
    float steerAngle = 0;   // degrees, positive turns right

    bool isGrounded() const;
    float rpm() const;
    float compression() const;  // metres of travel used
    bool GetGroundHit(WheelHit& hit) const;
    // Where the wheel is drawn: hub position and rotation (steer and spin).
    void GetWorldPose(glm::vec3& position, glm::quat& rotation) const;
    Rigidbody* attachedRigidbody() const;
    physics_detail::WheelSlot* slot() const { return slot_.get(); }
    // Called by the physics world before each step, each phase for every wheel
    // in turn, so no wheel's result depends on its place in the list:
    // ray cast and suspension, then drive and brakes, then sideways grip
    // (twice, in both orders).
    void Suspend(float dt);
    void DriveAndBrake(float dt);
    void Grip(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    std::unique_ptr<physics_detail::WheelSlot> slot_;
    PhysicsWorld* physics_ = nullptr;
};

}  // namespace engine
