#pragma once
// Internal to engine/physics: the Bullet objects behind each component, and
// conversions between GLM and Bullet. Not for use outside this folder.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"

namespace engine {
class Collider;
class Joint;
class Rigidbody;
class WheelCollider;
}  // namespace engine

namespace engine::physics_detail {

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform MakeTransform(const glm::vec3& p, const glm::quat& q) { return btTransform(ToBt(q), ToBt(p)); }

// What a Bullet collision object stands for (its user index 2).
enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2 };

struct ShapeBuild {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;  // storage of a triangle-mesh shape
};

struct ColliderSlot {
    ShapeBuild build;
    // Own collision object: static geometry and triggers. Non-trigger colliders
    // of a body live in the body's shape instead.
    std::unique_ptr<btCollisionObject> object;
    Rigidbody* owner = nullptr;  // the body it belongs to (compound child or followed trigger)
    bool assigned = false;       // ownership resolved since it joined
    bool shapeDirty = true;
    btTransform relative;               // pose relative to the owner's object frame, center included
    btTransform lastWorld;              // static geometry: last pose pushed
    std::uint64_t lastPoseVersion = 0;  // static geometry: the Transform's pose version at that push
    btTransform centerOffset;           // center, scaled, in the collider object's frame
    int layer = 0;
    int bodyTag = 0;        // owner's id, so a body never collides with its own triggers
    std::size_t order = 0;  // registration order
    // Found that nobody hearing about this collider wants stay callbacks (collision, trigger), at this
    // scene-structure version: that only changes when components come, go or move.
    std::uint64_t noStayAt[2] = {0, 0};
};

struct BodySlot {
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::vector<Collider*> colliders;  // child index -> collider (one entry when the shape is used directly)
    bool direct = false;
    bool shapeDirty = true;
    btTransform comOffset = btTransform::getIdentity();  // object frame -> body frame
    glm::vec3 lastPos{0.0f};                             // pose last read from or written to the Transform
    glm::quat lastRot{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 prevPos{0.0f}, currPos{0.0f};  // interpolation
    glm::quat prevRot{1.0f, 0.0f, 0.0f, 0.0f}, currRot{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 preLinear{0.0f}, preAngular{0.0f}, preCom{0.0f};  // before the step, for contacts
    bool hasMovePos = false, hasMoveRot = false, movedKinematic = false;
    glm::vec3 movePos{0.0f};
    glm::quat moveRot{1.0f, 0.0f, 0.0f, 0.0f};
    int depth = 0;
    int tag = 0;
    int layer = 0;
    std::size_t order = 0;
};

struct JointSlot {
    std::unique_ptr<btTypedConstraint> constraint;
    Rigidbody* a = nullptr;
    Rigidbody* b = nullptr;  // nullptr: the world
    bool framesValid = false;
    btTransform frameA;  // joint frame in A's object frame
    btTransform frameB;  // in B's object frame (or world)
};

// Handed to Joint::Build: frames already in each body's centre-of-mass frame.
struct JointBuild {
    btRigidBody* a = nullptr;
    btRigidBody* b = nullptr;  // the fixed body for the world
    btTransform frameA;
    btTransform frameB;
    std::unique_ptr<btTypedConstraint> constraint;
};

struct WheelSlot {
    Rigidbody* owner = nullptr;
    btTransform relative;  // mount pose relative to the owner's object frame
    bool grounded = false;
    float hitDistance = 0;
    float compression = 0;
    float load = 0;
    float forwardSpeed = 0;
    float sidewaysSpeed = 0;
    float spin = 0;  // degrees
    glm::vec3 point{0.0f}, normal{0.0f, 1.0f, 0.0f}, forward{0.0f, 0.0f, 1.0f}, side{1.0f, 0.0f, 0.0f};
    glm::vec3 mount{0.0f}, up{0.0f, 1.0f, 0.0f};
    glm::quat bodyRot{1.0f, 0.0f, 0.0f, 0.0f};
    Ref<Collider> ground;
    std::size_t order = 0;
    // This step's tyre solve.
    bool acting = false;
    Rigidbody* groundBody = nullptr;
    float jLong = 0, jLat = 0, maxLong = 0, maxLat = 0;
};

// The collider a Bullet object (and compound child) stands for.
Collider* ColliderOf(const btCollisionObject* object, int childIndex);

}  // namespace engine::physics_detail
