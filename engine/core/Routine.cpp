/*
 * Passes control between nested coroutines and the task that drives them. Awaiting a routine makes
 * the child the task's current handle, and finishing makes the parent current again. A wait stores
 * its wake condition in the task.
 */
#include "engine/core/Routine.h"

#include "engine/core/World.h"

namespace engine {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.parent) {
        if (p.task) p.task->current = p.parent;
        return p.parent;
    }
    // With no parent to resume, control returns to whoever resumed this routine; its frame stays
    // suspended until destroyed.
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    RoutineTask* task = parent.promise().task;
    child.promise().task = task;
    child.promise().parent = parent;
    if (task) task->current = child;
    return child;
}

void Routine::NestedAwaiter::await_resume() {
    // The child's exception was parked in its promise; rethrowing it surfaces at the parent's
    // co_await.
    if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

Routine::NestedAwaiter::~NestedAwaiter() {
    if (child) child.destroy();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    RoutineTask* task = h.promise().task;
    if (!task) return;
    const TimeState& t = task->world->time();
    task->kind = kind;
    task->setFrame = t.frameCount;
    task->setSerial = task->world->phaseSerial();
    // An absolute deadline: Wait(0.5) at time 10 gives 10.5.
    if (kind == WaitKind::Scaled) task->until = t.time + seconds;
    if (kind == WaitKind::Realtime) task->until = t.realtimeSinceStartup + seconds;
    task->predicate = std::move(predicate);
}

}  // namespace engine
