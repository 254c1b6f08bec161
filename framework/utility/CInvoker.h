#pragma once
// Delayed calls on real time that survive scene loads.
//
//   CInvoker::InvokeDelayed([] { ... }, 3.0f, "");
//   CInvoker::InvokeDelayed(this, [this] { ... }, 1.0f, "retry");  // skipped if `this` is gone
//
// A call never runs in the frame it was scheduled in, even with delay 0. Due
// times are real seconds since start, so calls keep running while the game is
// paused or slowed down. The invoker lives on its own persistent object. The game and
// the SDK share it.
//
// The invoker belongs to the main thread (the one ThreadUtility recorded; in a
// process without a host, the first thread that used it). InvokeDelayed from
// another thread is handed to ThreadUtility::ExecuteOnMainThread, so it is
// scheduled at the next frame's dispatch and its delay counts from there; with
// no main thread recorded, nothing would ever run it, so it is refused with an
// error. Owner-bound calls and CancelInvoke read main-thread state and are
// refused with an error off the main thread. With no running world every call
// is refused with an error.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace Talvex {

using Invokable = std::function<void()>;

struct InvokableItem {
    Invokable func;
    float executeAtTime = 0;
    std::string id;
    std::uint64_t serial = 0;  // identity: items compare by this, since callbacks cannot be compared
    // When set, the call is skipped once this object is destroyed.
    std::weak_ptr<void> owner;
    bool hasOwner = false;
};

class CInvoker : public engine::Component {
public:
    // The single invoker of the running world, created on first use; nullptr (and an error logged)
    // when there is no running world or the caller is not on the main thread.
    static CInvoker* Instance();

    static void InvokeDelayed(Invokable func, float delaySeconds, std::string id = "");
    static void InvokeDelayed(const engine::Object* owner, Invokable func, float delaySeconds, std::string id = "");
    // Cancels the first scheduled call with this id (not calls scheduled this frame).
    static bool CancelInvoke(const std::string& id);

    float RealDeltaTime() const { return fRealDeltaTime; }
    size_t scheduledCount() const { return invokeList.size() + invokeListPendingAddition.size(); }

    void Update() override;
    void OnDestroy() override;

private:
    void Schedule(InvokableItem item, float delaySeconds);

    std::vector<InvokableItem> invokeList;
    std::vector<InvokableItem> invokeListPendingAddition;
    std::vector<std::uint64_t> invokeListPendingRemoval;
    std::vector<std::uint64_t> invokeListExecuted;
    float fRealTimeLastFrame = 0;
    float fRealDeltaTime = 0;
    std::uint64_t nextSerial_ = 1;
};

}  // namespace Talvex
