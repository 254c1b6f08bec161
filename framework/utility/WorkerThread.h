#pragma once
#include <memory>
#include <string>

namespace Talvex {

// A handle to a thread started by ThreadUtility::RunMethodInThread(Async). The thread runs on
// its own (dropping the handle neither waits for it nor stops it).
class WorkerThread {
public:
    const std::string& Name() const;
    // True until the thread has finished its target and its callback.
    bool IsAlive() const;
    // Waits until the thread has finished its target and its callback.
    void Join() const;

    // Shared by the handle and its thread; only ThreadUtility creates one.
    struct State;
    explicit WorkerThread(std::shared_ptr<State> state) : state_(std::move(state)) {}

private:
    std::shared_ptr<State> state_;
};

}  // namespace Talvex
