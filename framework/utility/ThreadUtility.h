#pragma once
// Main-thread dispatch and worker threads.
//
// Start-up, once, on the main thread, before anything is dispatched:
//     Talvex::ThreadUtility::SetMainThreadId();
// Every frame, on the main thread (the framework host's per-frame pump does it):
//     Talvex::ThreadUtility::InvokeAwaitingCallbacks();
// From any thread:
//     Talvex::ThreadUtility::ExecuteOnMainThread([result] { Apply(result); });
//
// The pending list is lock-free: posting pushes with a compare-and-swap, the dispatcher takes the
// whole list with one exchange, so no callback is lost or run twice. Callbacks run in the order
// they were posted; one that throws is logged and the others still run.
#include "framework/utility/WorkerThread.h"

#include <functional>
#include <future>
#include <string>

namespace Talvex {

// A method run on a worker thread, with the name the thread and its log lines carry.
struct ThreadTarget {
    std::string name;
    std::function<void()> method;
};

// An asynchronous method: its future is awaited on the worker thread.
struct AsyncThreadTarget {
    std::string name;
    std::function<std::future<void>()> method;
};

class ThreadUtility {
public:
    using Callback = std::function<void()>;

    static void SetMainThreadId();
    static bool IsMainThread();
    // Whether SetMainThreadId has run in this process (the host runs it at start).
    static bool IsMainThreadRecorded();
    // True once InvokeAwaitingCallbacks has run.
    static bool WasDispatched();

    // Runs the callback now on the main thread; from any other thread queues it for the next dispatch.
    static void ExecuteOnMainThread(Callback callback);
    // Runs everything queued before this call. Main thread only, once per frame.
    static void InvokeAwaitingCallbacks();
    // Drops everything queued without running it (the end of a run).
    static void DiscardAwaitingCallbacks();

    // Runs the target on a new thread named after it, logs its start and result ("Success",
    // "Aborted", "Aborted with nested exception", "Unexpected error"), then calls callback on that
    // same thread. Exceptions never leave the thread.
    static WorkerThread RunMethodInThread(ThreadTarget targetMethod, Callback callback = {});
    // As RunMethodInThread; a cancelled task gives "Async task cancelled.".
    static WorkerThread RunMethodInThreadAsync(AsyncThreadTarget targetMethod, Callback callback = {});
};

}  // namespace Talvex
