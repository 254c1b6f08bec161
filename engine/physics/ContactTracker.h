#pragma once
// Internal to engine/physics: turns Bullet's contact manifolds into
// enter/stay/exit callbacks per collider pair.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collision.h"

class btCollisionObject;
class btDispatcher;

namespace engine::physics_detail {

class ContactTracker {
public:
    // Reads the manifolds of the step that just ran.
    void Gather(btDispatcher& dispatcher);
    // Compares with the previous step and calls the components.
    void Deliver();
    // The collider leaves the world: the other side of each of its contacts
    // gets its exit now, while the leaving collider is still alive.
    void RemoveCollider(const Collider& collider);
    std::size_t pairCount() const { return previous_.size() + resting_.size(); }
    // Bodies or colliders joined, left or were rebuilt: the Bullet objects remembered for each pair
    // are looked up again.
    void InvalidateCarriers() { ++carrierEpoch_; }

private:
    struct Pair {
        std::uint64_t idA = 0, idB = 0;  // idA < idB
        Ref<Collider> a, b;
        bool trigger = false;
        bool delivered = false;              // an enter or stay went out
        bool ended = false;                  // a collider left while contacts were being delivered
        bool carried = false;                // both sides rest: kept from the last step without callbacks
        glm::vec3 relativeVelocity{0.0f};    // b's velocity minus a's
        std::uint32_t first = 0, count = 0;  // points in the pool, normals towards a
        // The Bullet objects carrying a and b, as of carrierEpoch (0: not known).
        const btCollisionObject* carrierA = nullptr;
        const btCollisionObject* carrierB = nullptr;
        std::uint64_t carrierEpoch = 0;
    };
    enum class Phase { Enter, Stay, Exit };

    // Pairs that went quiet (both sides resting, nobody listening for stays) leave the per-step
    // lists for resting_; those that wake, or are read again, go back as last step's pairs.
    void CarryResting();
    bool StillResting(Pair& p);
    void Send(const Pair& pair, const std::vector<ContactPoint>& pool, Phase phase);
    Collision& Scratch();

    std::vector<Pair> previous_, current_, raw_;
    std::vector<Pair> resting_;  // by (idA, idB), like the others
    std::vector<ContactPoint> previousPoints_, currentPoints_, rawPoints_;
    std::vector<std::unique_ptr<Collision>> scratch_;
    int depth_ = 0;
    bool delivering_ = false;
    std::uint64_t carrierEpoch_ = 1;
};

}  // namespace engine::physics_detail
