#include "framework/utility/CInvoker.h"

#include <algorithm>

#include "engine/core/ProcessState.h"
#include "framework/logging/Log.h"

#include <fmt/format.h>
#include "engine/core/World.h"

namespace Talvex {
namespace {
engine::Ref<CInvoker> instance;
const engine::ProcessState::Entry kReset{"framework.cinvoker", [] { instance = nullptr; }};
}  // namespace

CInvoker& CInvoker::Instance() {
    engine::World* world = engine::World::Current();
    if (!instance || &instance->world() != world) {
        engine::GameObject* host = world->CreateObject("CInvoker");
        // Persistent from the start, so a call scheduled in the same frame as a
        // scene load is not lost with the scene.
        host->DontDestroyOnLoad();
        instance = host->AddComponent<CInvoker>();
        instance->fRealTimeLastFrame = static_cast<float>(world->time().realtimeSinceStartup);
    }
    return *instance;
}

void CInvoker::Schedule(InvokableItem item, float delaySeconds) {
    const engine::TimeState& t = world().time();
    // On the very first frame of the process the game clock still reads 0.
    item.executeAtTime = t.time == 0 ? delaySeconds : static_cast<float>(t.realtimeSinceStartup) + delaySeconds;
    item.serial = nextSerial_++;
    invokeListPendingAddition.push_back(std::move(item));
}

void CInvoker::InvokeDelayed(Invokable func, float delaySeconds, std::string id) {
    InvokableItem item;
    item.func = std::move(func);
    item.id = std::move(id);
    Instance().Schedule(std::move(item), delaySeconds);
}

void CInvoker::InvokeDelayed(const engine::Object* owner, Invokable func, float delaySeconds, std::string id) {
    InvokableItem item;
    item.func = std::move(func);
    item.id = std::move(id);
    if (owner) {
        item.owner = owner->lifeToken();
        item.hasOwner = true;
    }
    Instance().Schedule(std::move(item), delaySeconds);
}

bool CInvoker::CancelInvoke(const std::string& id) {
    CInvoker& self = Instance();
    for (const InvokableItem& item : self.invokeList)
        if (item.id == id && std::find(self.invokeListPendingRemoval.begin(), self.invokeListPendingRemoval.end(),
                                       item.serial) == self.invokeListPendingRemoval.end()) {
            self.invokeListPendingRemoval.push_back(item.serial);
            return true;
        }
    return false;
}

void CInvoker::Update() {
    const float now = static_cast<float>(world().time().realtimeSinceStartup);
    fRealDeltaTime = now - fRealTimeLastFrame;
    fRealTimeLastFrame = now;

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
        invokeListExecuted.push_back(invokeList[i].serial);
        const InvokableItem item = invokeList[i];
        if (item.hasOwner && item.owner.expired()) continue;
        try {
            if (item.func) item.func();
        } catch (const std::exception& e) {
            Log::Error(fmt::format("delayed call '{}' threw: {}", item.id, e.what()));
        }
        if (!self) return;
    }
    std::erase_if(invokeList, [&](const InvokableItem& item) {
        return std::find(invokeListExecuted.begin(), invokeListExecuted.end(), item.serial) != invokeListExecuted.end();
    });
    invokeListExecuted.clear();
}

void CInvoker::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

}  // namespace Talvex
