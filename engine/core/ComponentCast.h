#pragma once
// Asking an object for a component of some type is the engine's most frequent query: game code and
// systems do it every frame. A dynamic_cast across our shared libraries compares type names (a
// strcmp per step up the class hierarchy), yet the answer depends only on the component's concrete
// type and the type asked for. So it is worked out once per pair and remembered.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace engine {

class Component;

namespace detail {

// Concrete types already asked about for one target type: an open-addressed table whose slots each
// hold a type_info's address with the answer in its lowest bit (type_info objects hold pointers, so
// that bit is free). Lock-free: a slot is written once, whole. A type that finds no free slot near
// its home is simply not remembered and takes the dynamic_cast every time, which is still right.
class CastMemo {
public:
    constexpr CastMemo() = default;

    // 1: the type is one, 0: it is not, -1: not known yet.
    int Find(const std::type_info* type) const {
        const std::uintptr_t key = reinterpret_cast<std::uintptr_t>(type);
        for (std::size_t i = 0, s = Home(key); i < kProbes; ++i, s = (s + 1) & (kSlots - 1)) {
            const std::uintptr_t v = slots_[s].load(std::memory_order_relaxed);
            if (v == 0) return -1;
            if ((v & ~std::uintptr_t{1}) == key) return static_cast<int>(v & 1);
        }
        return -1;
    }

    void Remember(const std::type_info* type, bool is) {
        const std::uintptr_t key = reinterpret_cast<std::uintptr_t>(type);
        for (std::size_t i = 0, s = Home(key); i < kProbes; ++i, s = (s + 1) & (kSlots - 1)) {
            std::uintptr_t expected = 0;
            if (slots_[s].compare_exchange_strong(expected, key | (is ? 1u : 0u), std::memory_order_relaxed)) return;
            if ((expected & ~std::uintptr_t{1}) == key) return;  // another thread remembered it first
        }
    }

private:
    static_assert(alignof(std::type_info) >= 2, "the answer lives in the lowest bit of the address");
    static constexpr std::size_t kSlots = 128, kProbes = 16;
    static std::size_t Home(std::uintptr_t key) {
        return static_cast<std::size_t>(((key >> 3) * 0x9E3779B97F4A7C15ull) >> 57);  // top 7 bits: 0..127
    }
    std::atomic<std::uintptr_t> slots_[kSlots]{};
};

}  // namespace detail

// dynamic_cast<T*>(c), remembered by c's concrete type where a plain downcast can then stand in for
// it (T derives from Component without virtual inheritance). Other targets (interfaces a component
// may also implement) take the dynamic_cast.
// C is always Component; as a template parameter it defers the checks on the class to the point of use,
// where it is complete (this header sits below Component.h's own includes).
template <class T, class C>
T* ComponentCast(C* c) {
    if constexpr (requires(C * p) { static_cast<T*>(p); }) {
        static constinit detail::CastMemo memo;
        const std::type_info* type = &typeid(*c);
        int known = memo.Find(type);
        if (known < 0) {
            known = dynamic_cast<T*>(c) != nullptr;
            memo.Remember(type, known != 0);
        }
        return known ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

}  // namespace engine
