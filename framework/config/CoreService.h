#pragma once
// The contract of a framework service held by the host's registry.
//
// A synchronous service initialises inside Initialize() and reports the result through
// IsInitialized(). An asynchronous one derives from AsyncCoreService, starts its work in
// OnInitialize() and calls Complete(success) when it is done, on the main thread, then or later.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Notification.h"

namespace Talvex {

class ICoreServiceBase {
public:
    virtual ~ICoreServiceBase() = default;
    virtual bool IsInitialized() const = 0;
    // Once initialised, a second call does nothing.
    virtual void Initialize() = 0;
    virtual void Deinitialize() = 0;
};

class AsyncCoreService : public ICoreServiceBase {
public:
    using Completion = std::function<void(bool success)>;

    engine::Notification<> WillInitialize;
    engine::Notification<> InitializationSucceeded;
    engine::Notification<> InitializationFailed;
    engine::Notification<> WillDeinitialize;
    engine::Notification<> Deinitialized;

    bool IsInitialized() const final { return state_ == State::Initialized; }
    bool IsInitializing() const { return state_ == State::Initializing; }

    void Initialize() final { InitializeAsync({}); }
    // Starts initialisation and calls `completed` once with its result. On an initialised service
    // it calls back with true at once and does nothing else; while initialising it only adds the
    // callback. A failed service may be initialised again.
    void InitializeAsync(Completion completed);
    // Stops a pending initialisation (its late completion is ignored) or releases an initialised
    // service; nothing happens on a service that was never initialised.
    void Deinitialize() final;

protected:
    virtual void OnInitialize() = 0;
    virtual void OnDeinitialize() {}
    // Reports the end of the work started by OnInitialize. Later calls are ignored.
    void Complete(bool success);

private:
    enum class State : std::uint8_t { Idle, Initializing, Initialized, Failed };
    State state_ = State::Idle;
    std::uint64_t attempt_ = 0;
    std::vector<Completion> waiting_;
};

}  // namespace Talvex
