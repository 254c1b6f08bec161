/*
 * Runs a service through its start and stop states and tells waiting callers the outcome. Callers
 * that arrive during a start join the same list, and Complete empties it once.
 */
#include "framework/config/CoreService.h"

#include <utility>

namespace Talvex {

void AsyncCoreService::InitializeAsync(Completion completed) {
    if (state_ == State::Initialized) {
        if (completed) completed(true);
        return;
    }
    if (completed) waiting_.push_back(std::move(completed));
    if (state_ == State::Initializing) return;
    // Set before OnInitialize, which may call Complete at once: Complete ignores calls made in any
    // other state.
    state_ = State::Initializing;
    ++attempt_;
    WillInitialize.Raise();
    OnInitialize();
}

void AsyncCoreService::Complete(bool success) {
    if (state_ != State::Initializing) return;
    state_ = success ? State::Initialized : State::Failed;
    // The callbacks may deinitialise or initialise again: take them first.
    const std::uint64_t attempt = attempt_;
    auto waiting = std::exchange(waiting_, {});
    (success ? InitializationSucceeded : InitializationFailed).Raise();
    for (auto& callback : waiting) {
        // A listener or callback that stops or restarts the service raises attempt_, so the
        // remaining callbacks of this round are not told a stale result.
        if (attempt != attempt_) break;
        callback(success);
    }
}

void AsyncCoreService::Deinitialize() {
    if (state_ == State::Idle || state_ == State::Failed) return;
    const bool wasInitialized = state_ == State::Initialized;
    ++attempt_;
    state_ = State::Idle;
    waiting_.clear();
    if (!wasInitialized) {  // a pending start is dropped: the service stops what it began
        OnDeinitialize();
        return;
    }
    WillDeinitialize.Raise();
    OnDeinitialize();
    Deinitialized.Raise();
}

}  // namespace Talvex
