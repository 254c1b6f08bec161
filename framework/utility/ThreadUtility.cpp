/*
 * Work for the main thread travels through g_pending, a lock-free linked stack: other threads push
 * nodes, and the per-frame dispatch detaches the whole stack, reverses it and runs it. The
 * recorded thread id chooses between running and queueing, so until SetMainThreadId has run every
 * caller counts as another thread and its callback is queued. Worker threads are detached and
 * share a WorkerThread::State with their handle, so either side may go away first. Both kinds of
 * target go through Start, which turns the way the body ended into a logged result and then raises
 * the finished flag that Join and IsAlive read.
 */
#include "framework/utility/ThreadUtility.h"

#include "engine/core/ProcessState.h"
#include "framework/logging/Log.h"
#include "framework/utility/ExceptionText.h"
#include "framework/utility/ThreadExceptions.h"

#include <pthread.h>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace Talvex {

struct WorkerThread::State {
    std::string name;
    mutable std::mutex mutex;
    mutable std::condition_variable finishedChanged;
    bool finished = false;
};

const std::string& WorkerThread::Name() const { return state_->name; }

bool WorkerThread::IsAlive() const {
    std::lock_guard lock(state_->mutex);
    return !state_->finished;
}

// The predicate covers spurious wake-ups and a thread that ended before the call, which returns at
// once. Never call it from the worker's own target or callback: finished is set after both, so the
// wait would not end.
void WorkerThread::Join() const {
    std::unique_lock lock(state_->mutex);
    state_->finishedChanged.wait(lock, [&] { return state_->finished; });
}

namespace {

struct PendingCallback {
    ThreadUtility::Callback callback;
    PendingCallback* next = nullptr;
};

// Head of the stack, newest node first. Whoever exchanges it for null owns every node taken and
// must delete them.
std::atomic<PendingCallback*> g_pending{nullptr};
std::atomic<std::thread::id> g_mainThreadId{};
std::atomic<bool> g_wasDispatched{false};

// A run that ends drops what it left queued, so the next one starts clean.
const engine::ProcessState::Entry kReset{"framework.main-thread-callbacks",
                                         [] { ThreadUtility::DiscardAwaitingCallbacks(); }};

// A missing target has no name of its own to lend the thread.
std::string ThreadName(const std::string& given, bool hasTarget) {
    if (!given.empty()) return given;
    return hasTarget ? "(unnamed)" : "(no target)";
}

// A failed exchange stores the current head in node->next, so the empty loop simply retries with
// it. Release publishes the node's contents to the acquire exchange that takes the list. Nodes are
// never popped singly, so a head that compares equal is still the right successor.
void Push(ThreadUtility::Callback callback) {
    auto* node = new PendingCallback{std::move(callback), g_pending.load(std::memory_order_relaxed)};
    while (!g_pending.compare_exchange_weak(node->next, node, std::memory_order_release, std::memory_order_relaxed)) {
    }
}

// std::throw_with_nested throws a type that also derives from std::nested_exception, which the
// cast finds. One level is examined: an abort nested two deep gives false. A null nested_ptr must
// be ruled out before rethrowing.
bool IsNestedAbort(const std::exception& error) {
    const auto* nested = dynamic_cast<const std::nested_exception*>(&error);
    if (!nested || !nested->nested_ptr()) return false;
    try {
        std::rethrow_exception(nested->nested_ptr());
    } catch (const ThreadAbortException&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Runs the body, turning every way it can end into the result text (and its error line).
template <class Body>
std::string RunGuarded(const std::string& name, bool awaitsTask, Body&& body) {
    // Handler order matters: the cancel and abort types derive from std::runtime_error, so the
    // std::exception handler would swallow them if it came first.
    try {
        body();
        return "Success";
    } catch (const TaskCancelledException&) {
        // A cancellation thrown by a plain target has no task behind it and is reported like any
        // other error.
        if (awaitsTask) return "Async task cancelled.";
        Log::ErrorFormat("Exception while executing thread:\n{0}", DescribeException(std::current_exception()));
        return "Unexpected error";
    } catch (const ThreadAbortException&) {
        Log::Error("Thread aborted while executing " + name);
        return "Aborted";
    } catch (const std::exception& e) {
        if (IsNestedAbort(e)) {
            Log::Error("Thread aborted with nested exception while executing " + name);
            return "Aborted with nested exception";
        }
        Log::ErrorFormat("Exception while executing thread:\n{0}", DescribeException(std::current_exception()));
        return "Unexpected error";
    } catch (...) {
        Log::ErrorFormat("Exception while executing thread:\n{0}", DescribeException(std::current_exception()));
        return "Unexpected error";
    }
}

template <class Body>
WorkerThread Start(std::string name, bool hasTarget, bool awaitsTask, Body body, ThreadUtility::Callback callback) {
    auto state = std::make_shared<WorkerThread::State>();
    state->name = std::move(name);
    std::thread([state, hasTarget, awaitsTask, body = std::move(body), callback = std::move(callback)]() mutable {
        // The kernel keeps 15 characters of a thread's name.
        pthread_setname_np(pthread_self(), state->name.substr(0, 15).c_str());
        // A missing target skips the callback too, but still reaches the finished flag below, so
        // Join returns.
        if (!hasTarget) {
            Log::Error("Target method passed to the thread is null");
        } else {
            Log::InfoFormat("[Thread / {0}] Started", state->name);
            const std::string result = RunGuarded(state->name, awaitsTask, body);
            Log::InfoFormat("[Thread / {0}] Result: {1}", state->name, result);
            // Runs whatever the result was, aborts included. An exception leaving a thread's
            // function would call std::terminate, hence the catch-all.
            if (callback) {
                try {
                    callback();
                } catch (...) {
                    Log::ErrorFormat("Exception while executing thread:\n{0}",
                                     DescribeException(std::current_exception()));
                }
            }
        }
        {
            // Setting the flag under the mutex keeps a joiner from testing it, missing the
            // notification and then sleeping for good.
            std::lock_guard lock(state->mutex);
            state->finished = true;
        }
        state->finishedChanged.notify_all();
    }).detach();
    return WorkerThread(std::move(state));
}

}  // namespace

void ThreadUtility::SetMainThreadId() { g_mainThreadId.store(std::this_thread::get_id(), std::memory_order_release); }

bool ThreadUtility::IsMainThread() {
    return g_mainThreadId.load(std::memory_order_acquire) == std::this_thread::get_id();
}

bool ThreadUtility::IsMainThreadRecorded() {
    return g_mainThreadId.load(std::memory_order_acquire) != std::thread::id{};
}

bool ThreadUtility::WasDispatched() { return g_wasDispatched.load(std::memory_order_acquire); }

// On the main thread the callback runs at once, ahead of anything queued, and its exceptions reach
// the caller; queued ones are caught by the dispatcher.
void ThreadUtility::ExecuteOnMainThread(Callback callback) {
    if (!callback) return;
    const bool onMainThread = IsMainThread();
    if (onMainThread && !WasDispatched()) {
        Log::Warning(
            "Main thread dispatcher was never called. ThreadUtility::InvokeAwaitingCallbacks() must be invoked "
            "every frame (or the framework's per-frame host installed).");
    }
    if (onMainThread)
        callback();
    else
        Push(std::move(callback));
}

void ThreadUtility::DiscardAwaitingCallbacks() {
    PendingCallback* taken = g_pending.exchange(nullptr, std::memory_order_acquire);
    while (taken) {
        std::unique_ptr<PendingCallback> node(taken);
        taken = node->next;
    }
}

void ThreadUtility::InvokeAwaitingCallbacks() {
    // Set before any callback runs, so one that calls ExecuteOnMainThread during the first
    // dispatch triggers no warning.
    g_wasDispatched.store(true, std::memory_order_release);
    // Callbacks posted from here on land on a fresh list and wait for the next dispatch.
    PendingCallback* taken = g_pending.exchange(nullptr, std::memory_order_acquire);
    // The list is newest first; reverse it to run callbacks in the order they were posted.
    PendingCallback* ordered = nullptr;
    // With A, B, C posted in that order, C->B->A becomes A->B->C.
    while (taken) {
        PendingCallback* next = taken->next;
        taken->next = ordered;
        ordered = taken;
        taken = next;
    }
    while (ordered) {
        std::unique_ptr<PendingCallback> node(ordered);
        ordered = node->next;
        try {
            node->callback();
        } catch (...) {
            Log::ErrorFormat("Exception while executing main thread callback:\n{0}",
                             DescribeException(std::current_exception()));
        }
    }
}

WorkerThread ThreadUtility::RunMethodInThread(ThreadTarget targetMethod, Callback callback) {
    // Read before the method is moved from, since the order in which Start's arguments are
    // evaluated is unspecified.
    const bool hasTarget = static_cast<bool>(targetMethod.method);
    return Start(
        ThreadName(targetMethod.name, hasTarget), hasTarget, false,
        [method = std::move(targetMethod.method)] { method(); }, std::move(callback));
}

WorkerThread ThreadUtility::RunMethodInThreadAsync(AsyncThreadTarget targetMethod, Callback callback) {
    const bool hasTarget = static_cast<bool>(targetMethod.method);
    return Start(
        ThreadName(targetMethod.name, hasTarget), hasTarget, true,
        [method = std::move(targetMethod.method)] {
            auto task = method();
            task.get();  // rethrows what the task stored; an empty future throws std::future_error
        },
        std::move(callback));
}

}  // namespace Talvex
