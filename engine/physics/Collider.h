#pragma once
// Collision shapes. A collider belongs to the nearest Rigidbody on its object
// or above it; without one it is static geometry. A trigger reports overlaps
// (OnTriggerEnter/Stay/Exit) and never pushes anything.
//
// Fields are read when the collider joins the world; to change a shape at run
// time use the setters, which rebuild it before the next step.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderSlot;
struct ShapeBuild;
}  // namespace physics_detail

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    glm::vec3 center{0.0f};  // local offset of the shape
    float friction = 0.6f;
    float bounciness = 0.0f;

    void SetTrigger(bool value);
    void SetCenter(const glm::vec3& value);
    void SetFriction(float value);

    // The body this collider belongs to (nullptr for static geometry or while out of the world).
    Rigidbody* attachedRigidbody() const;
    bool simulated() const { return slot_ != nullptr; }
    physics_detail::ColliderSlot* slot() const { return slot_.get(); }

    // Builds the collision shape for an object with this world scale.
    virtual void BuildShape(physics_detail::ShapeBuild& out, const glm::vec3& scale) const = 0;
    // Only static geometry may use shapes a moving body cannot carry (triangle meshes).
    virtual bool staticOnly() const { return false; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Changed();

private:
    friend class PhysicsWorld;
    std::unique_ptr<physics_detail::ColliderSlot> slot_;
    PhysicsWorld* physics_ = nullptr;
};

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};
    void SetSize(const glm::vec3& value);
    void BuildShape(physics_detail::ShapeBuild& out, const glm::vec3& scale) const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    void SetRadius(float value);
    void BuildShape(physics_detail::ShapeBuild& out, const glm::vec3& scale) const override;
};

// A capsule along one local axis (0 = X, 1 = Y, 2 = Z); height includes the caps.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    void BuildShape(physics_detail::ShapeBuild& out, const glm::vec3& scale) const override;
};

// Static triangle mesh (ground, terrain pieces). `vertices` in local space;
// `triangles` holds three indices per triangle. A plane of `size` is built
// when both are empty.
class MeshCollider : public Collider {
public:
    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;
    glm::vec2 size{100.0f, 100.0f};
    void SetMesh(std::vector<glm::vec3> vertices, std::vector<int> triangles);
    void BuildShape(physics_detail::ShapeBuild& out, const glm::vec3& scale) const override;
    bool staticOnly() const override { return true; }
};

}  // namespace engine
