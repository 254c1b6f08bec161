#pragma once
// Base of everything that lives in a world: game objects and components.
// Objects are owned by the world; everyone else holds a Ref<T>, a weak
// handle that reads empty once its target has been destroyed.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint64_t instanceId() const { return id_; }

    // Shared with every Ref to this object; expires when the object is destroyed.
    const std::shared_ptr<void>& lifeToken() const { return life_; }

private:
    friend class World;
    // Called by the world just before deletion, so no Ref sees a half-destroyed object.
    void ExpireRefs() { life_.reset(); }

    std::shared_ptr<void> life_;
    std::uint64_t id_;
};

// A weak handle: get() returns nullptr once the target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) life_ = static_cast<const Object*>(target)->lifeToken();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<void> life_;
};

}  // namespace engine
