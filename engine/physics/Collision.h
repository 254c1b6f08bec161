#pragma once
// What a contact callback receives, and what a ray query returns.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// One point of a contact, in world space. The normal points from the other
// collider towards the receiving one.
struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float separation = 0;  // negative while the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// Handed to OnCollisionEnter/Stay/Exit of the components on a collider's object
// and on its body's object. Everything here describes the OTHER side, except
// the contacts' thisCollider.
struct Collision {
    Collider* collider = nullptr;  // the other collider
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Rigidbody* rigidbody = nullptr;  // the other's body; nullptr for static geometry
    // Velocity of the other side minus this side's, at the first contact point,
    // taken before the step that produced the contact (so an impact reports
    // the approach speed, not what is left after the bodies were stopped).
    glm::vec3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts;  // empty on exit

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

enum class QueryTriggerInteraction : std::uint8_t { Ignore, Collide };

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the hit collider's body, if any
    GameObject* gameObject() const;
    Transform* transform() const;
};

constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr int kLayerCount = 32;

}  // namespace engine
