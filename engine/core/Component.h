#pragma once
// Components carry the behaviour of game objects. A component overrides the
// callbacks it needs; the world calls them in the order written in World.h.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;
struct Collision;  // engine/physics
class Collider;    // engine/physics

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;

    // The component's own switch. Disabling calls OnDisable and stops Update;
    // it does not stop routines (deactivating the object does).
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // True once Destroy was asked for this component or its object.
    bool isDestroying() const { return destroying_; }

    // The registered type name ("LevelManager"), or the C++ name when unregistered.
    std::string typeName() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Routines run until they finish, are stopped, or their object is
    // deactivated or destroyed. Starting one on an inactive object is refused.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    // Callbacks. The per-frame ones and the stay callbacks left as they are
    // here tell the world (and the physics) the type does without them, and
    // they stop visiting it for them; an override never needs to call them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { Unused(kNoFixedUpdate); }
    virtual void Update() { Unused(kNoUpdate); }
    virtual void LateUpdate() { Unused(kNoLateUpdate); }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) { Unused(kNoCollisionStay); }
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) { Unused(kNoTriggerStay); }
    virtual void OnTriggerExit(Collider&) {}

    // The per-frame and stay callbacks the type was found not to have (bits below), found on this
    // component or on any other of its concrete type.
    std::uint8_t unusedCallbacks() const {
        return unusedCallbacks_ | (typeUnused_ ? typeUnused_->load(std::memory_order_relaxed) : 0);
    }
    static constexpr std::uint8_t kNoFixedUpdate = 1, kNoUpdate = 2, kNoLateUpdate = 4, kNoCollisionStay = 8,
                                  kNoTriggerStay = 16;

private:
    friend class World;
    friend class GameObject;

    void Unused(std::uint8_t bit) {
        unusedCallbacks_ |= bit;
        if (typeUnused_) typeUnused_->fetch_or(bit, std::memory_order_relaxed);
    }

    GameObject* gameObject_ = nullptr;
    std::uint64_t attachSerial_ = 0;  // attach order, for the world's per-callback lists
    std::uint8_t unusedCallbacks_ = 0;
    // What every component of this concrete type was found to do without (a callback is overridden,
    // or not, by the type): components that never ran yet need not be visited to find out.
    std::atomic<std::uint8_t>* typeUnused_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable is owed
    bool startQueued_ = false;
    bool started_ = false;
    bool destroying_ = false;
    bool pendingActivation_ = false;  // created inside a content load, not yet awoken
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}
}  // namespace engine
