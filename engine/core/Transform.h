#pragma once
// Position, rotation and scale of a game object, relative to its parent.
//
// Axes follow the usual game convention: +X right, +Y up, +Z forward.
// Euler angles are in degrees and apply Z, then X, then Y (roll, pitch, yaw),
// so a positive yaw turns +Z towards +X (clockwise seen from above).
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

enum class Space { World, Self };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    ~Transform();

    GameObject& gameObject() const { return *owner_; }

    // Local pose (relative to the parent).
    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        Touch();
    }
    void SetLocalRotation(const glm::quat& q) {
        localRotation_ = glm::normalize(q);
        Touch();
    }
    void SetLocalScale(const glm::vec3& s) {
        localScale_ = s;
        Touch();
    }
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // World pose. Computed once after a change of this transform or of one above it, then cached.
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 eulerAngles() const;
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;  // rotation only
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;
    glm::vec3 TransformVector(const glm::vec3& local) const;  // rotation and scale

    void Translate(const glm::vec3& delta, Space space = Space::Self);
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    // Turns so forward points at target, with up as close to worldUp as possible.
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

    // Hierarchy. With worldPositionStays the world pose is kept; otherwise the
    // local pose is kept (and so the world pose follows the new parent).
    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too
    // Finds a descendant by a path of child names ("Body/Wheels/FL"), active or not.
    Transform* Find(std::string_view path) const;

    // Changes (to a larger number) whenever the world pose or scale may have changed: a local pose
    // set on this transform or on one above it, or a new parent. Equal numbers: nothing moved.
    std::uint64_t poseVersion() const {
        std::uint64_t v = version_;
        for (const Transform* t = parent_; t; t = t->parent_) v = v > t->version_ ? v : t->version_;
        return v;
    }
    // The local pose or scale of this transform was set, or its parent changed.
    std::uint64_t localVersion() const { return version_; }

private:
    // Stamps every change with a process-wide increasing number, so the largest stamp along the
    // chain to the root tells whether a cached world value is still good.
    void Touch() { version_ = NextVersion(); }
    static std::uint64_t NextVersion();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    std::uint64_t version_ = NextVersion();
    // World values as last computed, each with the pose version it was computed at (0: never).
    mutable std::uint64_t positionAt_ = 0, rotationAt_ = 0, scaleAt_ = 0;
    mutable glm::vec3 position_{0.0f};
    mutable glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 lossyScale_{1.0f};
};

// Euler helpers with the engine's order (Z, then X, then Y; degrees).
glm::quat QuatFromEuler(const glm::vec3& degrees);
glm::vec3 EulerFromQuat(const glm::quat& q);
// Rotation whose forward is direction and whose up leans towards up.
glm::quat LookRotation(const glm::vec3& direction, const glm::vec3& up = {0, 1, 0});

}  // namespace engine
