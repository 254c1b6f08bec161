/*
 * Stores poses relative to the parent and derives world values by walking up the parent chain.
 * Setters that take world values first convert them into the parent's space, then store a local
 * pose and stamp it through Touch. World getters compare the largest stamp on the chain with the
 * one saved beside their cached value and recompute on a mismatch, so code here that writes a
 * local field or parent_ must also call Touch. Parent and child links are raw pointers kept in
 * step on both sides by SetParent and the destructor.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace engine {
namespace {

// Maps an angle into [0, 360): -90 becomes 270. Results within 0.0001 of a full turn snap to 0, so
// rounding noise around zero doesn't show up as 359.9999.
float Wrap360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    return r;
}

}  // namespace

glm::quat QuatFromEuler(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first, giving Z, X, Y; EulerFromQuat relies on this same order.
    return glm::normalize(qy * qx * qz);
}

glm::vec3 EulerFromQuat(const glm::quat& q) {
    // Decompose M = Ry * Rx * Rz. glm matrices are column-major: M(row, col) = m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // This element equals -sin(x). Near ±1 the pitch is straight up or down, where yaw and roll
    // turn about the same axis and the atan2 pairs below would both approach 0/0.
    const float m12 = m[2][1];
    float x, y, z;
    if (std::abs(m12) < 0.99999f) {
        x = std::asin(-m12);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Roll is fixed at 0 and yaw takes up the whole turn: (90, 30, 10) comes back as (90, 20,
        // 0), a different triple for the same rotation.
        x = m12 < 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::quat LookRotation(const glm::vec3& direction, const glm::vec3& up) {
    const float len = glm::length(direction);
    // Too short to define a direction, so the result is the identity rotation.
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 f = direction / len;
    glm::vec3 u = up;
    // An up nearly parallel to forward would make the cross product vanish. World Y replaces it,
    // or Z when forward itself is close to vertical.
    if (std::abs(glm::dot(glm::normalize(u), f)) > 0.9999f)
        u = std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    const glm::vec3 r = glm::normalize(glm::cross(u, f));
    const glm::vec3 realUp = glm::cross(f, r);
    glm::mat3 m(r, realUp, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

std::uint64_t Transform::NextVersion() {
    static std::atomic<std::uint64_t> counter{0};
    // The first stamp is 1, leaving 0 free to mean "never computed" in the caches. Relaxed order
    // is enough because only the number itself has to be unique and increasing.
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

Transform::~Transform() {
    GameObject::MarkStructureChanged();
    if (parent_) std::erase(parent_->children_, this);
    // Children become roots and keep their local pose, so their world pose can jump. The fresh
    // stamp also keeps their poseVersion from falling when this transform's larger stamp leaves
    // the chain.
    for (Transform* c : children_) {
        c->parent_ = nullptr;
        c->Touch();
    }
}

glm::vec3 Transform::localEulerAngles() const { return EulerFromQuat(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) {
    localRotation_ = QuatFromEuler(d);
    Touch();
}

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

// The cached values are computed by the same expressions as without a cache, so they are the same
// numbers to the last bit.
glm::vec3 Transform::position() const {
    // A root's local pose is its world pose, so it bypasses the cache. Otherwise even a cache hit
    // walks the parents once to get the version.
    if (!parent_) return localPosition_;
    const std::uint64_t v = poseVersion();
    if (positionAt_ != v) {
        position_ = parent_->TransformPoint(localPosition_);
        positionAt_ = v;
    }
    return position_;
}

glm::quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    const std::uint64_t v = poseVersion();
    if (rotationAt_ != v) {
        rotation_ = glm::normalize(parent_->rotation() * localRotation_);
        rotationAt_ = v;
    }
    return rotation_;
}

glm::vec3 Transform::eulerAngles() const { return EulerFromQuat(rotation()); }

glm::vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    const std::uint64_t v = poseVersion();
    if (scaleAt_ != v) {
        // Multiplies axis by axis and ignores rotation: under a parent scaled (2, 1, 1), a child
        // yawed by 90 degrees still reports 2 on x, though the stretch now runs along its z.
        lossyScale_ = parent_->lossyScale() * localScale_;
        scaleAt_ = v;
    }
    return lossyScale_;
}

void Transform::SetPosition(const glm::vec3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touch();
}

void Transform::SetRotation(const glm::quat& q) {
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
    Touch();
}

void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(QuatFromEuler(d)); }

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    SetRotation(q);
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

// Scales, rotates, then moves, and repeats this in each parent. With position (10, 0, 0), yaw 90
// and scale 2, the point (0, 0, 1) goes to (0, 0, 2), (2, 0, 0) and finally (12, 0, 0).
glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    const glm::vec3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint from the root downwards. An axis with zero scale has no inverse and yields
// 0 instead of a division by zero.
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    const glm::vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    const glm::vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    return {localScale_.x != 0 ? unrotated.x / localScale_.x : 0.0f,
            localScale_.y != 0 ? unrotated.y / localScale_.y : 0.0f,
            localScale_.z != 0 ? unrotated.z / localScale_.z : 0.0f};
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return rotation() * local; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(rotation()) * world;
}
glm::vec3 Transform::TransformVector(const glm::vec3& local) const {
    // Subtracting the transformed origin cancels all translation but keeps the scales and
    // rotations of the whole chain.
    return TransformPoint(local) - TransformPoint(glm::vec3(0.0f));
}

void Transform::Translate(const glm::vec3& delta, Space space) {
    // The delta is only rotated, so its length stays in world units whatever the scale.
    if (space == Space::Self)
        SetPosition(position() + TransformDirection(delta));
    else
        SetPosition(position() + delta);
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
    const glm::quat r = QuatFromEuler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * r);  // stamps the change
    else
        SetRotation(r * rotation());
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    if (glm::length(axis) < 1e-6f) return;
    const glm::quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // Swings the offset from the point, then turns the object by the same amount: at (2, 0, 0), 90
    // degrees about +Y around the origin leads to (0, 0, -2).
    SetPosition(point + r * (position() - point));
    SetRotation(r * rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 dir = target - position();
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // The world pose must be read before relinking, since afterwards these getters would answer
    // for the new parent.
    const glm::vec3 p = position();
    const glm::quat q = rotation();
    const glm::vec3 s = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    Touch();
    GameObject::MarkStructureChanged();
    if (worldPositionStays) {
        SetPosition(p);
        SetRotation(q);
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // Divides out the new parent's scale: world 2 under a parent of 4 gives local 0.5. Where
        // the parent's axis is 0, the old world scale is stored as the local one.
        localScale_ = {ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z};
        Touch();
    }
    // Called last, once links and pose are final; the early returns above skip it.
    owner_->OnParentChanged();
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& list = parent_->children_;
    std::erase(list, this);
    // The index counts positions after removal: in A, B, C, moving A to 1 gives B, A, C. Clamping
    // lets SetAsLastSibling pass a huge number.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    GameObject::MarkStructureChanged();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

// Empty parts and "." are skipped, so "a//b" equals "a/b", a leading slash still starts here, and
// an empty path returns this transform. ".." climbs, giving null above the root.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            current = current->parent_;
            if (!current) return nullptr;
            continue;
        }
        const Transform* next = nullptr;
        // Among children of the same name the first in sibling order wins, with no return to later
        // ones if the rest of the path fails beneath it.
        for (const Transform* c : current->children_)
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

}  // namespace engine
