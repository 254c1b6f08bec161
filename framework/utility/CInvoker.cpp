/*
 * Runs callables after a delay, on the main thread, from the Update of a persistent object in the
 * current world. InvokeDelayed checks the thread, gets the object from Instance and queues an item
 * in the pending-addition list. Update merges that list, applies cancellations, runs what is due
 * and then removes what it ran. The lists have no lock, which is why Instance refuses calls from
 * other threads.
 */
#include "framework/utility/CInvoker.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "engine/core/ProcessState.h"
#include "engine/core/World.h"
#include "framework/logging/Log.h"
#include "framework/utility/ThreadUtility.h"

#include <fmt/format.h>

namespace Talvex {
namespace {

engine::Ref<CInvoker> instance;
// Only for a process that never recorded a main thread: the first thread that used the invoker.
std::atomic<std::thread::id> g_invokerThread{};
// The thread claim is cleared along with the instance, so the next thread to use the invoker can
// become its owner.
void ResetInvoker() {
    instance = nullptr;
    g_invokerThread.store(std::thread::id{});
}
const engine::ProcessState::Entry kReset{"framework.cinvoker", ResetInvoker};

// A recorded main thread decides alone. Otherwise the empty id is swapped for the caller's: thread
// A claims it and gets true; when A returns, the swap fails but loads A into owner, which matches;
// thread B also loads A and gets false.
bool OnInvokerThread() {
    if (ThreadUtility::IsMainThreadRecorded()) return ThreadUtility::IsMainThread();
    const std::thread::id self = std::this_thread::get_id();
    std::thread::id owner{};
    return g_invokerThread.compare_exchange_strong(owner, self) || owner == self;
}

}  // namespace

CInvoker* CInvoker::Instance() {
    if (!OnInvokerThread()) {
        Log::Error("CInvoker: used from a thread other than the main thread; nothing is done");
        return nullptr;
    }
    engine::World* world = engine::World::Current();
    if (!world) {
        Log::Error("CInvoker: there is no running world; nothing is scheduled or cancelled");
        return nullptr;
    }
    // An invoker belongs to one world, so a change of world gets a new one with empty lists.
    if (!instance || &instance->world() != world) {
        engine::GameObject* host = world->CreateObject("CInvoker");
        // Persistent from the start, so a call scheduled in the same frame as a
        // scene load is not lost with the scene.
        host->DontDestroyOnLoad();
        instance = host->AddComponent<CInvoker>();
        // Starts the frame clock at now: an invoker made at 12.0 s and updated at 12.5 s sees a
        // delta of 0.5, not 12.5.
        instance->fRealTimeLastFrame = static_cast<float>(world->time().realtimeSinceStartup);
    }
    return instance.get();
}

// With real time at 10 and a delay of 2.5 the call is due at 12.5; while the game clock is 0 it is
// due at 2.5. The serial identifies the item in later removals, because ids may repeat.
void CInvoker::Schedule(InvokableItem item, float delaySeconds) {
    const engine::TimeState& t = world().time();
    // On the very first frame of the process the game clock still reads 0.
    item.executeAtTime = t.time == 0 ? delaySeconds : static_cast<float>(t.realtimeSinceStartup) + delaySeconds;
    item.serial = nextSerial_++;
    invokeListPendingAddition.push_back(std::move(item));
}

void CInvoker::InvokeDelayed(Invokable func, float delaySeconds, std::string id) {
    if (!OnInvokerThread()) {
        if (!ThreadUtility::IsMainThreadRecorded()) {
            Log::Error(fmt::format(
                "CInvoker: delayed call '{}' from another thread is dropped: no main thread is recorded to hand it to",
                id));
            return;
        }
        // The delay starts counting when the main thread handles this, since Schedule reads the
        // clock there.
        ThreadUtility::ExecuteOnMainThread([func = std::move(func), delaySeconds, id = std::move(id)]() mutable {
            InvokeDelayed(std::move(func), delaySeconds, std::move(id));
        });
        return;
    }
    CInvoker* self = Instance();
    if (!self) return;
    InvokableItem item;
    item.func = std::move(func);
    item.id = std::move(id);
    self->Schedule(std::move(item), delaySeconds);
}

// Binds the call to the owner's life: Update drops it without running if the owner has gone by the
// time it is due. A null owner means an unbound call, which may come from another thread.
void CInvoker::InvokeDelayed(const engine::Object* owner, Invokable func, float delaySeconds, std::string id) {
    // The owner's life can only be read on the main thread, where objects are destroyed.
    if (owner && !OnInvokerThread()) {
        Log::Error(fmt::format(
            "CInvoker: delayed call '{}' bound to an object must be scheduled on the main thread; it is dropped", id));
        return;
    }
    if (!owner) {
        InvokeDelayed(std::move(func), delaySeconds, std::move(id));
        return;
    }
    CInvoker* self = Instance();
    if (!self) return;
    InvokableItem item;
    item.func = std::move(func);
    item.id = std::move(id);
    item.owner = owner->lifeToken();
    item.hasOwner = true;
    self->Schedule(std::move(item), delaySeconds);
}

// Marks one call per use, skipping those already marked. With listed serials 3 and 5 both under
// "a", the first cancel marks 3, the second 5, and a third returns false. The item leaves the list
// at the start of the next Update.
bool CInvoker::CancelInvoke(const std::string& id) {
    CInvoker* self = Instance();
    if (!self) return false;
    for (const InvokableItem& item : self->invokeList)
        if (item.id == id && std::find(self->invokeListPendingRemoval.begin(), self->invokeListPendingRemoval.end(),
                                       item.serial) == self->invokeListPendingRemoval.end()) {
            self->invokeListPendingRemoval.push_back(item.serial);
            return true;
        }
    return false;
}

void CInvoker::Update() {
    const float now = static_cast<float>(world().time().realtimeSinceStartup);
    fRealDeltaTime = now - fRealTimeLastFrame;
    fRealTimeLastFrame = now;

    // Additions are merged before removals and before the run, so a call scheduled by a running
    // call waits for the next Update, even with no delay.
    for (auto& item : invokeListPendingAddition) invokeList.push_back(std::move(item));
    invokeListPendingAddition.clear();
    std::erase_if(invokeList, [&](const InvokableItem& item) {
        return std::find(invokeListPendingRemoval.begin(), invokeListPendingRemoval.end(), item.serial) !=
               invokeListPendingRemoval.end();
    });
    invokeListPendingRemoval.clear();

    // Calls may schedule or cancel others: those go to the pending lists, so
    // walking by index over the list as it stands is safe.
    const engine::Ref<CInvoker> self(this);
    for (size_t i = 0; i < invokeList.size(); ++i) {
        if (invokeList[i].executeAtTime > now) continue;
        // Recorded before the call is tried, so an item whose owner has gone or whose function
        // throws is removed as well and not repeated each frame.
        invokeListExecuted.push_back(invokeList[i].serial);
        // A copy, because the call may destroy this invoker and its list while the function is
        // running and its id may still be needed for the log.
        const InvokableItem item = invokeList[i];
        if (item.hasOwner && item.owner.expired()) continue;
        try {
            if (item.func) item.func();
        } catch (const std::exception& e) {
            Log::Error(fmt::format("delayed call '{}' threw: {}", item.id, e.what()));
        }
        // The call may have destroyed this invoker; its members must not be touched after that.
        if (!self) return;
    }
    // Erasing waits until the loop ends, since removing items during it would shift the indices.
    std::erase_if(invokeList, [&](const InvokableItem& item) {
        return std::find(invokeListExecuted.begin(), invokeListExecuted.end(), item.serial) != invokeListExecuted.end();
    });
    invokeListExecuted.clear();
}

// An old world's invoker may be destroyed after a newer one has taken its place; the check keeps
// the newer reference.
void CInvoker::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

}  // namespace Talvex
