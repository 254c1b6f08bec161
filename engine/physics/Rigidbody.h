#pragma once
// A simulated body. It owns every collider on its object and below it, down to
// the next body (a collider belongs to the nearest body above it). Without a
// Rigidbody above them, colliders are static geometry.
//
// Units: metres, kilograms, seconds; angular velocity in radians per second.
// Pose and velocity set while the body is inactive are kept and apply when it
// is activated. Drag works as in common game engines: each step the velocity
// is scaled by 1 / (1 + dt * drag).
#include <array>
#include <cstdint>
#include <memory>
#include <utility>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct BodySlot;
}

enum class ForceMode : std::uint8_t { Force, Acceleration, Impulse, VelocityChange };
enum class RigidbodyInterpolation : std::uint8_t { None, Interpolate };
constexpr std::array<std::pair<const char*, RigidbodyInterpolation>, 2> EnumEntries(RigidbodyInterpolation) {
    return {{{"None", RigidbodyInterpolation::None}, {"Interpolate", RigidbodyInterpolation::Interpolate}}};
}

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    // Content fields (read when the body joins the world; at run time use the setters).
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    glm::vec3 centerOfMass{0.0f};  // in the object's local frame

    void SetMass(float kilograms);
    void SetDrag(float value) { drag = value; }
    void SetAngularDrag(float value) { angularDrag = value; }
    void SetUseGravity(bool value);
    // Switching keeps the pose; a body made dynamic again starts at rest.
    void SetKinematic(bool value);
    void SetCenterOfMass(const glm::vec3& local);
    void SetInterpolation(RigidbodyInterpolation value) { interpolation = value; }

    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& w);
    glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;
    glm::vec3 worldCenterOfMass() const;

    // The body's pose (of its object's frame). Setting it teleports.
    glm::vec3 position() const;
    glm::quat rotation() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    // Kinematic bodies: reach this pose in the next step, pushing what is in the way.
    void MovePosition(const glm::vec3& p);
    void MoveRotation(const glm::quat& q);

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const glm::vec3& localTorque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    // True while the body is part of a physics world (its object active, the component enabled).
    bool simulated() const { return slot_ != nullptr; }
    PhysicsWorld* physicsWorld() const { return physics_; }
    physics_detail::BodySlot* slot() const { return slot_.get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    std::unique_ptr<physics_detail::BodySlot> slot_;
    PhysicsWorld* physics_ = nullptr;
    // Held while the body is out of the world.
    glm::vec3 pendingVelocity_{0.0f};
    glm::vec3 pendingAngularVelocity_{0.0f};
};

}  // namespace engine
