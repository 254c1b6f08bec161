#pragma once
// A result that arrives later, on the main thread: what the consent service, its views and the
// advertising identifier hand back from their asynchronous operations.
//
//   Promise<ConsentViewResult> promise;
//   Future<ConsentViewResult> future = promise.GetFuture();
//   future.Then([](const Future<ConsentViewResult>& done) { Use(done.Result()); });
//   promise.SetResult(result);            // runs the continuations, in the order they were added
//
// A future completes once, with a value or with an exception (Result() rethrows it). Then() on a
// completed future runs the continuation at once. A continuation receives the future, so it never
// needs to capture it (a future that captured itself would keep itself alive while pending). A
// continuation that throws is logged and the others still run. Main thread only.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace Talvex::Privacy {

template <class T>
class Future;
template <class T>
class Promise;

namespace detail {

// Logs a continuation's exception (through Talvex::Log).
void ReportContinuationError(std::exception_ptr error);

template <class T>
struct FutureState {
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    std::optional<Stored> value;
    std::exception_ptr error;
    std::vector<std::function<void(const Future<T>&)>> continuations;

    bool completed() const { return value.has_value() || error != nullptr; }
};

}  // namespace detail

template <class T>
class Future {
public:
    using Stored = typename detail::FutureState<T>::Stored;
    using Continuation = std::function<void(const Future&)>;

    // An empty future, never completed.
    Future() = default;

    static Future FromResult(Stored value = {}) {
        Promise<T> promise;
        promise.SetResult(std::move(value));
        return promise.GetFuture();
    }
    static Future FromException(std::exception_ptr error) {
        Promise<T> promise;
        promise.SetException(std::move(error));
        return promise.GetFuture();
    }

    bool Valid() const { return state_ != nullptr; }
    bool IsCompleted() const { return state_ && state_->completed(); }
    bool IsFaulted() const { return state_ && state_->error != nullptr; }
    std::exception_ptr Exception() const { return state_ ? state_->error : nullptr; }

    // The value of a completed future; rethrows the exception of a faulted one.
    const Stored& Result() const {
        if (!IsCompleted()) throw std::logic_error("the result of a future that has not completed");
        if (state_->error) std::rethrow_exception(state_->error);
        return *state_->value;
    }

    void Then(Continuation continuation) const {
        if (!continuation || !state_) return;
        if (state_->completed()) {
            Run(continuation);
            return;
        }
        state_->continuations.push_back(std::move(continuation));
    }

private:
    friend class Promise<T>;
    explicit Future(std::shared_ptr<detail::FutureState<T>> state) : state_(std::move(state)) {}

    void Run(const Continuation& continuation) const {
        try {
            continuation(*this);
        } catch (...) {
            detail::ReportContinuationError(std::current_exception());
        }
    }

    std::shared_ptr<detail::FutureState<T>> state_;
};

template <class T>
class Promise {
public:
    using Stored = typename detail::FutureState<T>::Stored;

    Promise() : state_(std::make_shared<detail::FutureState<T>>()) {}

    Future<T> GetFuture() const { return Future<T>(state_); }
    bool IsCompleted() const { return state_->completed(); }

    // Completes the future and runs its continuations; false (nothing done) when it had completed.
    bool SetResult(Stored value = {}) const {
        if (state_->completed()) return false;
        state_->value.emplace(std::move(value));
        Finish();
        return true;
    }
    bool SetException(std::exception_ptr error) const {
        if (state_->completed() || !error) return false;
        state_->error = std::move(error);
        Finish();
        return true;
    }

private:
    void Finish() const {
        // The state stays alive while its continuations run, whoever drops the promise meanwhile.
        const Future<T> future(state_);
        auto continuations = std::exchange(state_->continuations, {});
        for (const auto& continuation : continuations) future.Run(continuation);
    }

    std::shared_ptr<detail::FutureState<T>> state_;
};

}  // namespace Talvex::Privacy
