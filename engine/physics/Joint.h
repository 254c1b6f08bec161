#pragma once
// Joints between a body (the Rigidbody on the joint's object) and a connected
// body, or the world when there is none. Anchors and axes are in the object's
// local frame. The joint's rest pose is the pose of both bodies when it
// connects: connecting never snaps the bodies together.
//
// Disconnect() removes the constraint while keeping the component; Connect()
// attaches it again (to another body if wanted), taking the current poses as
// its new rest pose.
//
// With keepAuthoredRestPose, the rest pose is instead the bodies' relative
// pose when the joint woke (as the content placed them), for every connection:
// a joint that connects again while bent (its object reactivated, Connect()
// called) measures its angle, limits and drive from that same rest, and the
// constrained axes pull the bodies back into it.
#include <array>
#include <cfloat>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class btTypedConstraint;

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct JointSlot;
struct JointBuild;
}  // namespace physics_detail

struct JointSpring {
    float spring = 0;
    float damper = 0;
    float targetPosition = 0;  // degrees for hinges
};

struct JointLimits {
    float min = 0;  // degrees
    float max = 0;
};

struct JointDrive {
    float positionSpring = 0;
    float positionDamper = 0;
    float maximumForce = FLT_MAX;
};

enum class ConfigurableJointMotion : std::uint8_t { Locked, Limited, Free };
constexpr std::array<std::pair<const char*, ConfigurableJointMotion>, 3> EnumEntries(ConfigurableJointMotion) {
    return {{{"Locked", ConfigurableJointMotion::Locked},
             {"Limited", ConfigurableJointMotion::Limited},
             {"Free", ConfigurableJointMotion::Free}}};
}

class Joint : public Component {
public:
    Joint();
    ~Joint() override;

    Ref<Rigidbody> connectedBody;  // empty: the world
    glm::vec3 anchor{0.0f};
    glm::vec3 axis{1.0f, 0.0f, 0.0f};
    bool enableCollision = false;  // let the two bodies collide with each other
    bool keepAuthoredRestPose = false;

    void Connect(Rigidbody* body);
    void Disconnect();
    // True while the constraint is in the world.
    bool isConnected() const;
    bool wantsConnection() const { return wanted_; }
    Rigidbody* body() const;

    // Builds the Bullet constraint; frames are already expressed in each body's frame.
    virtual void Build(physics_detail::JointBuild& build) = 0;
    // Orientation of the joint frame in the object's frame.
    virtual glm::quat FrameRotation() const;
    // Per-step forces the constraint cannot express (hinge springs).
    virtual void BeforeStep(float /*dt*/) {}

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    btTypedConstraint* constraint() const;

private:
    friend class PhysicsWorld;
    // This object's pose in the connected body's object frame, taken in Awake.
    struct RestPose {
        Ref<Rigidbody> base;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    std::optional<RestPose> authoredRest_;
    std::unique_ptr<physics_detail::JointSlot> slot_;
    PhysicsWorld* physics_ = nullptr;
    bool wanted_ = true;
    bool worldAnchor_ = true;  // connected to the world (not to a body that has gone)
};

// One rotational degree of freedom about `axis`.
class HingeJoint : public Joint {
public:
    bool useLimits = false;
    JointLimits limits;
    bool useSpring = false;
    JointSpring spring;  // N·m per radian, N·m·s per radian, target in degrees
    // Angle of the connected side relative to this body about the axis, degrees.
    float angle() const;
    float velocity() const;  // degrees per second
    glm::quat FrameRotation() const override;
    void Build(physics_detail::JointBuild& build) override;
    void BeforeStep(float dt) override;
};

class FixedJoint : public Joint {
public:
    void Build(physics_detail::JointBuild& build) override;
};

// Each linear and angular axis locked, limited or free, with a drive towards
// `targetRotation`: the rotation of this body relative to the connected one,
// measured from the rest pose, in the joint frame (axis = X, secondaryAxis = Y).
class ConfigurableJoint : public Joint {
public:
    glm::vec3 secondaryAxis{0.0f, 1.0f, 0.0f};
    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Locked;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Locked;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Locked;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
    float linearLimit = 0;  // metres, either way
    float lowAngularXLimit = 0;
    float highAngularXLimit = 0;
    float angularYLimit = 0;
    float angularZLimit = 0;
    JointDrive angularDrive;  // spring N·m per radian on each free or limited angular axis
    glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};

    void SetTargetRotation(const glm::quat& q);
    glm::quat FrameRotation() const override;
    void Build(physics_detail::JointBuild& build) override;
    void ApplyDrive();
};

}  // namespace engine
