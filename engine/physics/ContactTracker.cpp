#include "engine/physics/ContactTracker.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletSlots.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_detail {
namespace {

glm::vec3 PreStepVelocityAt(const Collider& c, const glm::vec3& point) {
    const Rigidbody* body = c.attachedRigidbody();
    if (!body || !body->slot()) return glm::vec3(0.0f);
    const BodySlot& s = *body->slot();
    return s.preLinear + glm::cross(s.preAngular, point - s.preCom);
}

bool Dynamic(const Collider& c) {
    const Rigidbody* body = c.attachedRigidbody();
    return body && !body->isKinematic;
}

// Calls f on every live component of the objects that hear about collider c, except those known
// to do without the callback (`skip`, one of Component's unused-callback bits, or 0).
template <class F>
void ForEachReceiver(Collider& c, std::uint8_t skip, F&& f) {
    GameObject* objects[2] = {&c.gameObject(), nullptr};
    if (Rigidbody* body = c.attachedRigidbody(); body && &body->gameObject() != objects[0])
        objects[1] = &body->gameObject();
    Ref<Collider> self(&c);
    for (GameObject* g : objects) {
        if (!g) continue;
        Ref<GameObject> alive(g);
        for (size_t i = 0; alive && self && i < g->components().size(); ++i) {
            if (!g->activeInHierarchy() || g->isDestroying()) break;
            Component* comp = g->components()[i].get();
            if (comp->isDestroying() || (comp->unusedCallbacks() & skip)) continue;
            f(*comp);
        }
    }
}

// The Bullet object that carries the collider: its own, or its body's.
const btCollisionObject* CarrierOf(const Collider& c) {
    const ColliderSlot* s = c.slot();
    if (!s) return nullptr;
    if (s->object) return s->object.get();
    return s->owner && s->owner->slot() ? s->owner->slot()->body.get() : nullptr;
}

// Asleep, or static geometry. Bullet neither moves nor refreshes the contacts of a pair resting on
// both sides, so when nobody listens for its stay callbacks such a pair is kept as it was, without
// being read again, until one side wakes.
bool Resting(const btCollisionObject* o) { return o && !o->isActive(); }

// Whether a component that hears about collider c may still want its stay callbacks (one not yet
// called counts: the first call tells). A no is remembered until the scene's structure changes: a
// component's "does without" bits are only ever set, so only new components or a new body can turn
// it into a yes.
bool WantsStay(const Collider& c, bool trigger) {
    const std::uint64_t structure = GameObject::structureVersion() + 1;  // never 0, the "not known" mark
    ColliderSlot* slot = c.slot();
    if (slot && slot->noStayAt[trigger] == structure) return false;
    const std::uint8_t bit = trigger ? Component::kNoTriggerStay : Component::kNoCollisionStay;
    const GameObject* objects[2] = {&c.gameObject(), nullptr};
    if (const Rigidbody* body = c.attachedRigidbody(); body && &body->gameObject() != objects[0])
        objects[1] = &body->gameObject();
    for (const GameObject* g : objects)
        if (g)
            for (const auto& comp : g->components())
                if (!(comp->unusedCallbacks() & bit)) return true;
    if (slot) slot->noStayAt[trigger] = structure;
    return false;
}

}  // namespace

void ContactTracker::Gather(btDispatcher& dispatcher) {
    raw_.clear();
    rawPoints_.clear();
    const int manifolds = dispatcher.getNumManifolds();
    raw_.reserve(static_cast<size_t>(manifolds));
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const bool resting = Resting(m->getBody0()) && Resting(m->getBody1());
        const btManifoldPoint& p0 = m->getContactPoint(0);
        Collider* c0 = ColliderOf(m->getBody0(), p0.m_index0);
        Collider* c1 = ColliderOf(m->getBody1(), p0.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        const bool trigger = c0->isTrigger || c1->isTrigger;
        if (resting && !WantsStay(*c0, trigger) && !WantsStay(*c1, trigger)) continue;  // carried over below
        if (trigger) {
            bool overlapping = false;
            for (int k = 0; k < n && !overlapping; ++k) overlapping = m->getContactPoint(k).getDistance() <= 0.0f;
            if (!overlapping) continue;
        } else if (!Dynamic(*c0) && !Dynamic(*c1)) {
            continue;  // kinematic against static: nothing touches
        }
        const bool swap = c1->instanceId() < c0->instanceId();
        Collider* a = swap ? c1 : c0;
        Collider* b = swap ? c0 : c1;
        Pair pair;
        pair.idA = a->instanceId();
        pair.idB = b->instanceId();
        pair.a = a;
        pair.b = b;
        pair.trigger = trigger;
        pair.carrierA = swap ? m->getBody1() : m->getBody0();
        pair.carrierB = swap ? m->getBody0() : m->getBody1();
        pair.carrierEpoch = carrierEpoch_;
        pair.first = static_cast<std::uint32_t>(rawPoints_.size());
        pair.count = static_cast<std::uint32_t>(n);
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            ContactPoint cp;
            cp.point = ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal points from body 1 towards body 0.
            const glm::vec3 towards0 = ToGlm(pt.m_normalWorldOnB);
            cp.normal = swap ? -towards0 : towards0;
            cp.separation = pt.getDistance();
            cp.thisCollider = a;
            cp.otherCollider = b;
            rawPoints_.push_back(cp);  // capacity is kept from step to step
        }
        const glm::vec3 at = rawPoints_[pair.first].point;
        pair.relativeVelocity = PreStepVelocityAt(*b, at) - PreStepVelocityAt(*a, at);
        raw_.push_back(std::move(pair));
    }
    const auto before = [](const Pair& x, const Pair& y) { return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB; };
    if (!std::is_sorted(raw_.begin(), raw_.end(), before)) std::stable_sort(raw_.begin(), raw_.end(), before);
    // One record per collider pair (a pair can span several manifolds).
    current_.clear();
    currentPoints_.clear();
    bool split = false;
    for (size_t i = 1; i < raw_.size() && !split; ++i)
        split = raw_[i].idA == raw_[i - 1].idA && raw_[i].idB == raw_[i - 1].idB;
    if (!split) {  // the common case: the raw records are already one per pair
        current_.swap(raw_);
        currentPoints_.swap(rawPoints_);
    } else {
        for (const Pair& r : raw_) {
            const bool same = !current_.empty() && current_.back().idA == r.idA && current_.back().idB == r.idB;
            if (!same) {
                current_.push_back(r);
                current_.back().first = static_cast<std::uint32_t>(currentPoints_.size());
                current_.back().count = 0;
            }
            currentPoints_.insert(currentPoints_.end(), rawPoints_.begin() + r.first,
                                  rawPoints_.begin() + r.first + r.count);
            current_.back().count += r.count;
        }
    }
    CarryResting();
}

// Whether the pair's two sides still rest, the Bullet objects carrying them looked up again when
// something joined, left or was rebuilt since they were remembered. False for a pair whose collider
// has gone.
bool ContactTracker::StillResting(Pair& p) {
    if (p.carrierEpoch != carrierEpoch_) {
        const Collider* a = p.a.get();
        const Collider* b = p.b.get();
        if (!a || !b) return false;
        p.carrierA = CarrierOf(*a);
        p.carrierB = CarrierOf(*b);
        p.carrierEpoch = carrierEpoch_;
    }
    // Otherwise both colliders are in the world as they were (leaving ends their pairs and moves the
    // epoch), so the remembered carriers stand.
    return Resting(p.carrierA) && Resting(p.carrierB);
}

// Pairs of the last step that are missing now because both sides rest stay in contact, quietly: no
// stay while they rest, and no exit and enter when one side wakes. They wait in resting_, off the
// per-step lists; one whose side woke, or that was read again, rejoins last step's pairs, so the
// comparison below sees it continue (a stay) or end (an exit).
void ContactTracker::CarryResting() {
    const auto before = [](const Pair& x, const Pair& y) { return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB; };
    const auto same = [](const Pair& x, const Pair& y) { return x.idA == y.idA && x.idB == y.idB; };
    // Last step's pairs that went quiet.
    raw_.clear();
    size_t j = 0;
    std::erase_if(previous_, [&](Pair& p) {
        while (j < current_.size() && before(current_[j], p)) ++j;
        if (j < current_.size() && same(current_[j], p)) return false;
        if (p.ended || !StillResting(p)) return false;
        raw_.push_back(std::move(p));
        raw_.back().carried = true;
        raw_.back().first = raw_.back().count = 0;  // only enter and stay hand points out
        return true;
    });
    // Resting pairs that woke or were read again go back to last step's pairs.
    std::vector<Pair> back;
    j = 0;
    std::erase_if(resting_, [&](Pair& p) {
        while (j < current_.size() && before(current_[j], p)) ++j;
        const bool readAgain = j < current_.size() && same(current_[j], p);
        if (!readAgain && !p.ended && StillResting(p)) return false;
        back.push_back(std::move(p));
        return true;
    });
    if (!raw_.empty()) {
        std::vector<Pair> merged;
        merged.reserve(resting_.size() + raw_.size());
        std::merge(std::make_move_iterator(resting_.begin()), std::make_move_iterator(resting_.end()),
                   std::make_move_iterator(raw_.begin()), std::make_move_iterator(raw_.end()),
                   std::back_inserter(merged), before);
        resting_.swap(merged);
        raw_.clear();
    }
    if (!back.empty()) {
        std::vector<Pair> merged;
        merged.reserve(previous_.size() + back.size());
        std::merge(std::make_move_iterator(previous_.begin()), std::make_move_iterator(previous_.end()),
                   std::make_move_iterator(back.begin()), std::make_move_iterator(back.end()),
                   std::back_inserter(merged), before);
        previous_.swap(merged);
    }
}

void ContactTracker::Deliver() {
    delivering_ = true;
    size_t i = 0, j = 0;
    while (i < previous_.size() || j < current_.size()) {
        const bool hasPrev = i < previous_.size();
        const bool hasCur = j < current_.size();
        int order = 0;
        if (hasPrev && hasCur) {
            const Pair& p = previous_[i];
            const Pair& c = current_[j];
            order = p.idA != c.idA ? (p.idA < c.idA ? -1 : 1) : (p.idB == c.idB ? 0 : (p.idB < c.idB ? -1 : 1));
        } else {
            order = hasPrev ? -1 : 1;
        }
        // Indices, not references: callbacks may end pairs (flags only; the vectors stay put).
        if (order == 0 && previous_[i].trigger != current_[j].trigger) {
            if (!previous_[i].ended) Send(previous_[i], previousPoints_, Phase::Exit);
            if (!current_[j].ended) {
                current_[j].delivered = true;
                Send(current_[j], currentPoints_, Phase::Enter);
            }
            ++i, ++j;
        } else if (order == 0) {
            if (!current_[j].ended && !current_[j].carried) {
                current_[j].delivered = true;
                Send(current_[j], currentPoints_, Phase::Stay);
            }
            ++i, ++j;
        } else if (order < 0) {
            if (!previous_[i].ended) Send(previous_[i], previousPoints_, Phase::Exit);
            ++i;
        } else {
            if (!current_[j].ended) {
                current_[j].delivered = true;
                Send(current_[j], currentPoints_, Phase::Enter);
            }
            ++j;
        }
    }
    delivering_ = false;
    previous_.swap(current_);
    previousPoints_.swap(currentPoints_);
    // Colliders that left during the callbacks: their contacts end now.
    std::vector<Pair> gone;
    std::erase_if(previous_, [&](const Pair& p) {
        if (p.ended) return true;
        const Collider* a = p.a.get();
        const Collider* b = p.b.get();
        if (a && b && a->simulated() && b->simulated()) return false;
        if (p.delivered) gone.push_back(p);
        return true;
    });
    for (const Pair& p : gone) Send(p, previousPoints_, Phase::Exit);
}

void ContactTracker::RemoveCollider(const Collider& collider) {
    const auto before = [](const Pair& x, const Pair& y) { return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB; };
    const std::uint64_t id = collider.instanceId();
    std::vector<Pair> gone;
    // Resting pairs are never walked by the delivery, so they end here whenever their collider goes.
    std::erase_if(resting_, [&](const Pair& p) {
        if (p.idA != id && p.idB != id) return false;
        gone.push_back(p);
        return true;
    });
    if (delivering_) {
        // Mid-delivery: end its pairs in place (the walk skips ended pairs) and
        // tell the other sides now, while the leaving collider still exists.
        for (Pair& p : previous_)
            if ((p.idA == id || p.idB == id) && !p.ended) {
                p.ended = true;
                gone.push_back(p);
            }
        std::stable_sort(gone.begin(), gone.end(), before);  // resting or not, in pair order
        for (Pair& p : current_)
            if ((p.idA == id || p.idB == id) && !p.ended) {
                p.ended = true;
                const bool known = std::any_of(gone.begin(), gone.end(),
                                               [&](const Pair& g) { return g.idA == p.idA && g.idB == p.idB; });
                if (p.delivered && !known) gone.push_back(p);
            }
        for (const Pair& p : gone) Send(p, previousPoints_, Phase::Exit);
        return;
    }
    std::erase_if(previous_, [&](const Pair& p) {
        if (p.idA != id && p.idB != id) return false;
        gone.push_back(p);
        return true;
    });
    std::stable_sort(gone.begin(), gone.end(), before);
    for (const Pair& p : gone) Send(p, previousPoints_, Phase::Exit);
}

Collision& ContactTracker::Scratch() {
    if (depth_ >= static_cast<int>(scratch_.size())) scratch_.push_back(std::make_unique<Collision>());
    return *scratch_[static_cast<size_t>(depth_)];
}

void ContactTracker::Send(const Pair& pair, const std::vector<ContactPoint>& pool, Phase phase) {
    Collider* a = pair.a.get();
    Collider* b = pair.b.get();
    if (!a || !b) return;
    // Enter and stay need both sides in the world; an exit reaches whoever is still in it.
    if (phase != Phase::Exit && (!a->simulated() || !b->simulated())) return;
    if (pair.trigger) {
        auto call = [phase](Component& c, Collider& other) {
            if (phase == Phase::Enter)
                c.OnTriggerEnter(other);
            else if (phase == Phase::Stay)
                c.OnTriggerStay(other);
            else
                c.OnTriggerExit(other);
        };
        const std::uint8_t skip = phase == Phase::Stay ? Component::kNoTriggerStay : 0;
        if (a->simulated()) ForEachReceiver(*a, skip, [&](Component& c) { call(c, *b); });
        if (b->simulated() && pair.a) ForEachReceiver(*b, skip, [&](Component& c) { call(c, *a); });
        return;
    }
    auto deliver = [&](Collider& self, Collider& other, bool flip) {
        if (!self.simulated()) return;
        Collision& col = Scratch();
        ++depth_;
        col.collider = &other;
        col.gameObject = &other.gameObject();
        col.transform = &other.gameObject().transform();
        col.rigidbody = other.attachedRigidbody();
        col.relativeVelocity = flip ? -pair.relativeVelocity : pair.relativeVelocity;
        col.contacts.clear();
        if (phase != Phase::Exit && pair.first + pair.count <= pool.size()) {
            col.contacts.assign(pool.begin() + pair.first, pool.begin() + pair.first + pair.count);
            if (flip)
                for (ContactPoint& cp : col.contacts) {
                    cp.normal = -cp.normal;
                    std::swap(cp.thisCollider, cp.otherCollider);
                }
        }
        ForEachReceiver(self, phase == Phase::Stay ? Component::kNoCollisionStay : 0, [&](Component& c) {
            if (phase == Phase::Enter)
                c.OnCollisionEnter(col);
            else if (phase == Phase::Stay)
                c.OnCollisionStay(col);
            else
                c.OnCollisionExit(col);
        });
        --depth_;
    };
    deliver(*a, *b, false);
    if (Collider* b2 = pair.b.get(); b2 && pair.a) deliver(*b2, *pair.a.get(), true);
}

}  // namespace engine::physics_detail
