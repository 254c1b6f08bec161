#pragma once
// The process-wide instance of a network worker, made on first use and dropped at shutdown. The
// main-thread queue is touched before the slot is made, so it outlives the instance at exit: the
// instance's threads may still post while they stop.
#include <memory>
#include <mutex>

#include "engine/core/MainThreadQueue.h"

namespace engine::net {

template <class T>
class SharedSlot {
public:
    static SharedSlot& Instance() {
        static const bool queueFirst = (MainThreadQueue::Pending(), true);
        (void)queueFirst;
        static SharedSlot slot;
        return slot;
    }

    T& Get() {
        std::lock_guard lock(mutex_);
        if (!value_) value_ = std::make_unique<T>();
        return *value_;
    }
    // Runs `f` on the instance under the slot's lock, when there is one.
    template <class F>
    void IfPresent(F&& f) {
        std::lock_guard lock(mutex_);
        if (value_) f(*value_);
    }
    // Drops the instance outside the lock (its destructor may wait for its threads).
    void Reset() {
        std::unique_ptr<T> taken;
        {
            std::lock_guard lock(mutex_);
            taken = std::move(value_);
        }
    }

private:
    std::mutex mutex_;
    std::unique_ptr<T> value_;
};

}  // namespace engine::net
