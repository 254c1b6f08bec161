/*
 * Turns collider components into Bullet shapes and keeps those shapes in step with their fields.
 * Enabling a collider adds it to its world's PhysicsWorld and disabling removes it. The setters
 * store a value and go through Changed, which flags the slot and the world for a rebuild. Each
 * BuildShape override bakes the object's world scale into a new shape, and a static initialiser at
 * the end registers the four component types with their fields.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletSlots.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using physics_detail::ShapeBuild;

// Constructor and destructor are defined here because the header only forward-declares
// ColliderSlot, and unique_ptr needs the complete type to delete it.
Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::OnEnable() {
    physics_ = &PhysicsWorld::Of(world());
    physics_->Add(*this);
}

void Collider::OnDisable() {
    if (physics_) physics_->Remove(*this);
}

// Without a slot the collider is not simulated, so there is no shape to mark and the new field
// value simply stays stored.
void Collider::Changed() {
    if (slot_) {
        slot_->shapeDirty = true;
        physics_->MarkDirty();
    }
}

void Collider::SetTrigger(bool value) {
    isTrigger = value;
    Changed();
}
void Collider::SetCenter(const glm::vec3& value) {
    center = value;
    Changed();
}
void Collider::SetFriction(float value) {
    friction = value;
    Changed();
}

Rigidbody* Collider::attachedRigidbody() const { return slot_ ? slot_->owner : nullptr; }

void BoxCollider::SetSize(const glm::vec3& value) {
    size = value;
    Changed();
}

void BoxCollider::BuildShape(ShapeBuild& out, const glm::vec3& scale) const {
    // Bullet takes half extents. The absolute value copes with mirrored scales and the floor keeps
    // a flat box from having zero thickness: size (1, 2, 0) at scale (2, -1, 1) gives (1, 1,
    // 0.001).
    const glm::vec3 half = glm::max(glm::abs(size * scale) * 0.5f, glm::vec3(0.001f));
    out.shape = std::make_unique<btBoxShape>(physics_detail::ToBt(half));
}

void SphereCollider::SetRadius(float value) {
    radius = value;
    Changed();
}

void SphereCollider::BuildShape(ShapeBuild& out, const glm::vec3& scale) const {
    const glm::vec3 s = glm::abs(scale);
    // A sphere cannot be stretched, so the largest axis scale wins: radius 0.5 at scale (1, -3, 2)
    // becomes 1.5.
    out.shape = std::make_unique<btSphereShape>(std::max(radius * std::max({s.x, s.y, s.z}), 0.001f));
}

void CapsuleCollider::BuildShape(ShapeBuild& out, const glm::vec3& scale) const {
    const glm::vec3 s = glm::abs(scale);
    const int axis = std::clamp(direction, 0, 2);
    const float along = s[axis];
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    const float r = std::max(radius * across, 0.001f);
    // Bullet's capsule height leaves out the caps, so both radii are subtracted. With direction 1,
    // radius 0.5, height 2 and scale (1, 3, 2), r is 1 and the cylinder is 6 - 2 = 4. A height
    // shorter than the caps gives 0, which is a sphere.
    const float cylinder = std::max(height * along - 2.0f * r, 0.0f);
    if (axis == 0)
        out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
    else if (axis == 2)
        out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
    else
        out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
}

void MeshCollider::SetMesh(std::vector<glm::vec3> v, std::vector<int> t) {
    vertices = std::move(v);
    triangles = std::move(t);
    Changed();
}

void MeshCollider::BuildShape(ShapeBuild& out, const glm::vec3& scale) const {
    auto mesh = std::make_unique<btTriangleMesh>();
    int added = 0;
    if (vertices.empty() && triangles.empty()) {
        const float hx = size.x * 0.5f * scale.x, hz = size.y * 0.5f * scale.z;
        const btVector3 a(-hx, 0, -hz), b(hx, 0, -hz), c(hx, 0, hz), d(-hx, 0, hz);
        // This vertex order makes both triangles face +Y when the x and z scales are positive.
        mesh->addTriangle(a, c, b);
        mesh->addTriangle(a, d, c);
        added = 2;
    } else {
        const int n = static_cast<int>(vertices.size());
        // Writing i + 2 on the left avoids the unsigned wrap that size() - 2 would cause on a
        // short list; one or two leftover indices are ignored.
        for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
            const int i0 = triangles[i], i1 = triangles[i + 1], i2 = triangles[i + 2];
            // A bad index drops its own triangle only.
            if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) continue;
            mesh->addTriangle(physics_detail::ToBt(vertices[static_cast<size_t>(i0)] * scale),
                              physics_detail::ToBt(vertices[static_cast<size_t>(i1)] * scale),
                              physics_detail::ToBt(vertices[static_cast<size_t>(i2)] * scale));
            ++added;
        }
        // Ten indices with one bad triangle leave added at 2, so 4 of 10 are reported.
        if (triangles.size() % 3 != 0 || added * 3 != static_cast<int>(triangles.size()))
            Log::Warning("MeshCollider on '{}': {} of {} triangle indices were unusable", gameObject().name(),
                         triangles.size() - static_cast<size_t>(added) * 3, triangles.size());
    }
    if (added == 0) {
        // Nothing usable: an empty shape keeps the collider harmless.
        out.shape = std::make_unique<btEmptyShape>();
        return;
    }
    // The Bullet shape refers to the triangle mesh without copying it, so the mesh is handed over
    // with the shape and must live as long as it is used. Moving the unique_ptr does not change
    // the mesh's address.
    out.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
    out.mesh = std::move(mesh);
}

namespace {
// Adds the fields shared by all colliders and returns the same builder, so the caller can chain
// its own fields.
template <class B>
B& ColliderFields(B&& b) {
    b.Field("isTrigger", &Collider::isTrigger)
        .Field("center", &Collider::center)
        .Field("friction", &Collider::friction)
        .Field("bounciness", &Collider::bounciness);
    return b;
}
// The lambda runs during static initialisation; the bool exists only to trigger it.
const bool registered = [] {
    auto box = RegisterComponent<BoxCollider>("BoxCollider");
    ColliderFields(box).Field("size", &BoxCollider::size);
    auto sphere = RegisterComponent<SphereCollider>("SphereCollider");
    ColliderFields(sphere).Field("radius", &SphereCollider::radius);
    auto capsule = RegisterComponent<CapsuleCollider>("CapsuleCollider");
    ColliderFields(capsule)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
    auto mesh = RegisterComponent<MeshCollider>("MeshCollider");
    ColliderFields(mesh)
        .Field("vertices", &MeshCollider::vertices)
        .Field("triangles", &MeshCollider::triangles)
        .Field("size", &MeshCollider::size);
    return true;
}();
}  // namespace

}  // namespace engine
