#pragma once
// A multicast list of handlers.
//
//   engine::Notification<> onLevelLoaded;
//   auto sub = onLevelLoaded.Subscribe([] { ... });   // removed when `sub` goes
//   onLevelLoaded.Subscribe(this, [this] { ... });    // dropped once `this` is destroyed
//   onLevelLoaded.Raise();
//
// Raising with no handlers is fine. Raising works over a snapshot: a handler
// may subscribe or unsubscribe (itself or others) while it runs; a handler
// removed during a raise is not called after its removal. The list is swapped
// atomically, so subscribing and unsubscribing are safe from any thread.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// Removes its handler when destroyed, unless released.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> remove) : remove_(std::move(remove)) {}
    Subscription(Subscription&& o) noexcept : remove_(std::exchange(o.remove_, nullptr)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Unsubscribe();
            remove_ = std::exchange(o.remove_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Unsubscribe(); }

    void Unsubscribe() {
        if (auto r = std::exchange(remove_, nullptr)) r();
    }
    // Keeps the handler for the notification's whole life.
    void Release() { remove_ = nullptr; }
    bool active() const { return static_cast<bool>(remove_); }

private:
    std::function<void()> remove_;
};

template <class... Args>
class Notification {
    struct Entry {
        std::function<void(Args...)> fn;
        std::weak_ptr<void> owner;
        bool hasOwner = false;
        std::atomic<bool> live{true};
    };
    using List = std::vector<std::shared_ptr<Entry>>;
    struct State {
        std::mutex writers;
        std::atomic<std::shared_ptr<const List>> list{std::make_shared<const List>()};

        void Add(std::shared_ptr<Entry> e) {
            std::lock_guard lock(writers);
            auto next = std::make_shared<List>(*list.load());
            next->push_back(std::move(e));
            list.store(std::move(next));
        }
        void Remove(const Entry* e) {
            std::lock_guard lock(writers);
            auto next = std::make_shared<List>();
            for (const auto& x : *list.load())
                if (x.get() != e && x->live.load() && !(x->hasOwner && x->owner.expired())) next->push_back(x);
            list.store(std::move(next));
        }
    };

public:
    using Handler = std::function<void(Args...)>;

    [[nodiscard]] Subscription Subscribe(Handler fn) {
        auto e = std::make_shared<Entry>();
        e->fn = std::move(fn);
        return Track(std::move(e));
    }

    // The handler lives as long as `owner` (or until the notification is cleared).
    void Subscribe(const Object* owner, Handler fn) {
        auto e = std::make_shared<Entry>();
        e->fn = std::move(fn);
        e->owner = owner->lifeToken();
        e->hasOwner = true;
        state_->Add(std::move(e));
    }

    void Raise(Args... args) const {
        const std::shared_ptr<const List> snapshot = state_->list.load();
        bool sawDead = false;
        for (const auto& e : *snapshot) {
            if (!e->live.load()) continue;
            if (e->hasOwner && e->owner.expired()) {
                sawDead = true;
                continue;
            }
            e->fn(args...);
        }
        if (sawDead) state_->Remove(nullptr);
    }

    size_t count() const {
        size_t n = 0;
        for (const auto& e : *state_->list.load())
            if (e->live.load() && !(e->hasOwner && e->owner.expired())) ++n;
        return n;
    }

    void Clear() {
        std::lock_guard lock(state_->writers);
        for (const auto& e : *state_->list.load()) e->live.store(false);
        state_->list.store(std::make_shared<const List>());
    }

private:
    Subscription Track(std::shared_ptr<Entry> e) {
        Entry* raw = e.get();
        std::weak_ptr<Entry> weakEntry = e;
        state_->Add(std::move(e));
        std::weak_ptr<State> weakState = state_;
        return Subscription([weakState, weakEntry, raw] {
            if (auto entry = weakEntry.lock()) entry->live.store(false);
            if (auto s = weakState.lock()) s->Remove(raw);
        });
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace engine
