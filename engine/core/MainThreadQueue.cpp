/*
 * Collects callbacks from any thread and runs them in a batch on the thread that drains. The mutex
 * guards only the pending list and is not held while callbacks run, so they are free to post more
 * work.
 */
#include "engine/core/MainThreadQueue.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

#include <exception>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> pending;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

const ProcessState::Entry kReset{"engine.main-thread-queue", [] { MainThreadQueue::Clear(); }};

}  // namespace

void MainThreadQueue::Post(std::function<void()> callback) {
    // Calling an empty function would throw during the drain, so it is refused here.
    if (!callback) return;
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.pending.push_back(std::move(callback));
}

std::size_t MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        auto& q = TheQueue();
        std::lock_guard lock(q.mutex);
        // Taking the whole list leaves an empty one behind, where callbacks posted during the run
        // wait for the next drain.
        batch.swap(q.pending);
    }
    for (auto& callback : batch) {
        try {
            callback();
        } catch (const std::exception& e) {
            Log::Error("a main-thread callback failed: {}", e.what());
        } catch (...) {
            Log::Error("a main-thread callback failed with an unknown error");
        }
    }
    return batch.size();
}

void MainThreadQueue::Clear() {
    // Declared outside the locked block so that captured objects are destroyed after the mutex is
    // released.
    std::vector<std::function<void()>> dropped;
    {
        auto& q = TheQueue();
        std::lock_guard lock(q.mutex);
        dropped.swap(q.pending);
    }
}

std::size_t MainThreadQueue::Pending() {
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.pending.size();
}

}  // namespace engine
