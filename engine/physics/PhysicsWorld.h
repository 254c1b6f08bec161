#pragma once
// One Bullet world per engine World, stepped at the fixed step.
//
// Each FixedStep(dt):
//   1. structure changes since the last step are applied (colliders joining
//      or leaving bodies, shapes rebuilt, joints connected);
//   2. poses are pushed: objects moved through their Transform are teleported,
//      kinematic bodies go to their MovePosition/MoveRotation targets;
//   3. drag, joint springs and wheels act;
//   4. Bullet steps once by exactly dt (never by wall-clock time);
//   5. simulated poses are written back into the Transforms (parents first);
//   6. contacts are compared with the previous step and OnCollision* and
//      OnTrigger* are called on the components of each collider's object and
//      of its body's object.
// Same inputs give the same results: bodies, colliders and contacts are
// processed in registration order.
//
// A collider that leaves the world (its object deactivated or destroyed, the
// component disabled) ends its contacts at once: the other side receives its
// exit callbacks then, and nothing is ever called on an object that is gone.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/World.h"
#include "engine/physics/Collision.h"

namespace engine {

class Collider;
class Joint;
class Rigidbody;
class WheelCollider;

class PhysicsWorld : public WorldSystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The physics of a world, created on first use.
    static PhysicsWorld& Of(World& world) { return world.GetOrAddSystem<PhysicsWorld>(world); }

    World& world() const { return *world_; }

    glm::vec3 gravity() const;
    void SetGravity(const glm::vec3& g);

    // Collision matrix between object layers (0..31). Everything collides by default.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    std::uint32_t LayerCollisionMask(int layer) const;

    // Closest hit along a ray; direction need not be normalised. `ignore`
    // skips every collider of that body (a vehicle's wheels use this).
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance = 1e6f,
                 std::uint32_t layerMask = kAllLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore, const Rigidbody* ignore = nullptr);
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = 1e6f,
                                       std::uint32_t layerMask = kAllLayers,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    void FixedStep(float dt) override;
    void PreUpdate() override;

    std::uint64_t stepCount() const { return steps_; }
    int bodyCount() const;
    int colliderCount() const;

    // --- used by the physics components
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Joint& joint);
    void Remove(Joint& joint);
    // Removes the joint's constraint; Sync builds it again when it is wanted.
    void Reconnect(Joint& joint);
    void Add(WheelCollider& wheel);
    void Remove(WheelCollider& wheel);
    // Something about a collider's shape or a body's mass changed.
    void MarkDirty() { dirty_ = true; }
    void OnKinematicChanged(Rigidbody& body);
    void OnMassChanged(Rigidbody& body);
    // The body's Transform was just moved: the body follows at once.
    void TeleportFromTransform(Rigidbody& body);
    // Applies pending structure changes now (queries and callers that need fresh state).
    void Sync();
    float fixedDeltaTime() const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    void ResolveColliders();
    void PushPoses(float dt);
    void PullPoses();
    void UpdateWheels(float dt);
    void RefreshFilters();

    World* world_;
    std::unique_ptr<Impl> impl_;
    std::uint32_t layerMasks_[kLayerCount];
    bool dirty_ = false;
    bool filtersDirty_ = false;
    std::uint64_t steps_ = 0;
};

}  // namespace engine
