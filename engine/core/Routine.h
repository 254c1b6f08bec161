#pragma once
// Routines: timed flows written as C++20 coroutines and owned by a component.
//
//   engine::Routine Intro() {
//       co_await engine::Wait(0.5f);          // scaled game time
//       co_await engine::WaitRealtime(1.0f);  // real time, ignores the time scale
//       co_await engine::NextFrame();
//       co_await engine::EndOfFrame();
//       co_await engine::FixedStep();
//       co_await engine::Until([&] { return ready; });
//       co_await FlyCamera();                 // another routine, run to its end
//   }
//   StartCoroutine(Intro());
//
// A routine runs at once up to its first wait. It ends when it returns, when it
// is stopped, or when its owner is deactivated or destroyed; its frame (and the
// locals in it) is destroyed then. Where each wait resumes is written in World.h.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct RoutineTask;
using RoutineId = std::uint64_t;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineTask* task = nullptr;
        Handle parent;  // the routine awaiting this one, if nested
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    // Awaiting a routine runs it (nested) and resumes the caller when it ends.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume();
        ~NestedAwaiter();
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

    NestedAwaiter operator co_await() && { return NestedAwaiter{release()}; }

private:
    Handle handle_;
};

enum class WaitKind : std::uint8_t { None, NextFrame, Scaled, Realtime, EndOfFrame, FixedStep, Until };

// Base of the wait awaiters: records what the routine waits for in its task.
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

inline WaitAwaiter Wait(double seconds) { return {WaitKind::Scaled, seconds, {}}; }
inline WaitAwaiter WaitRealtime(double seconds) { return {WaitKind::Realtime, seconds, {}}; }
inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
inline WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
inline WaitAwaiter FixedStep() { return {WaitKind::FixedStep, 0, {}}; }
inline WaitAwaiter Until(std::function<bool()> predicate) { return {WaitKind::Until, 0, std::move(predicate)}; }

}  // namespace engine
