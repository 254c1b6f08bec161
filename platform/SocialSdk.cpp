/*
 * Plays the part of the SDK with one shared State. Init queues its handler and marks a start as
 * pending; Complete then runs either from a task posted to the main thread or, when the script
 * holds the start, from ReleaseHeldInit. The script is read inside Init, so SetScript has to come
 * first. The other setters keep the last value and record an event.
 */
#include "platform/SocialSdk.h"

#include <cstdint>
#include <utility>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/ProcessState.h"
#include "platform/EventLog.h"

namespace platform {
namespace {

// A held start is also a pending one. Handlers collect in waiting until Complete takes them.
struct State {
    SocialSdk::Script script;
    bool initialized = false;
    bool pending = false;
    bool held = false;
    std::size_t initCalls = 0;
    std::vector<std::function<void()>> waiting;
    std::optional<std::vector<std::string>> dataProcessing;
    std::optional<bool> advertiserTracking;
    std::uint64_t generation = 0;
};

State& Shared() {
    static State state;
    return state;
}

const engine::ProcessState::Entry kReset{"platform.social", [] {
                                             // Read before the State is replaced, which would put
                                             // the generation back to 0 and let a completion
                                             // posted earlier match again.
                                             const std::uint64_t next = Shared().generation + 1;
                                             Shared() = State{};
                                             Shared().generation = next;
                                         }};

void Complete() {
    State& s = Shared();
    s.pending = false;
    s.held = false;
    s.initialized = true;
    // The list is emptied before any handler runs, so a handler may call Init again: its new
    // handler joins the next round and does not disturb this loop.
    auto handlers = std::exchange(s.waiting, {});
    EventLog::Record(SocialSdk::kStandIn, "OnInitComplete", {{"handlers", handlers.size()}});
    for (auto& handler : handlers) handler();
}

}  // namespace

void SocialSdk::SetScript(Script script) { Shared().script = script; }

void SocialSdk::Init() { Init(InitParams{}, {}); }

void SocialSdk::Init(const InitParams& params, std::function<void()> onInitComplete) {
    State& s = Shared();
    ++s.initCalls;
    EventLog::Record(kStandIn, "Init",
                     {{"hasAppId", !params.appId.empty()},
                      {"cookie", params.cookie},
                      {"logging", params.logging},
                      {"status", params.status},
                      {"xfbml", params.xfbml},
                      {"frictionlessRequests", params.frictionlessRequests},
                      {"locale", params.locale},
                      {"alreadyInitialized", s.initialized}});
    // Queued before the pending test, so a call that joins a running start still gets its handler
    // called. After completion, another Init begins a fresh round while IsInitialized() stays
    // true.
    if (onInitComplete) s.waiting.push_back(std::move(onInitComplete));
    if (s.pending) return;
    s.pending = true;
    if (s.script.holdInit) {
        s.held = true;
        return;
    }
    const std::uint64_t generation = s.generation;
    engine::MainThreadQueue::Post([generation] {
        if (Shared().generation == generation && Shared().pending && !Shared().held) Complete();
    });
}

bool SocialSdk::IsInitialized() { return Shared().initialized; }

bool SocialSdk::ReleaseHeldInit() {
    if (!Shared().held) return false;
    // The waiting handlers run inside this call, before it returns.
    Complete();
    return true;
}

void SocialSdk::SetDataProcessingOptions(const std::vector<std::string>& options) {
    Shared().dataProcessing = options;
    EventLog::Record(kStandIn, "SetDataProcessingOptions", {{"options", options}});
}

void SocialSdk::SetAdvertiserTrackingEnabled(bool enabled) {
    Shared().advertiserTracking = enabled;
    EventLog::Record(kStandIn, "SetAdvertiserTrackingEnabled", {{"enabled", enabled}});
}

// Events are recorded before initialisation too; the flag tells the two cases apart.
void SocialSdk::LogAppEvent(const std::string& name) {
    EventLog::Record(kStandIn, "LogAppEvent", {{"name", name}, {"initialized", Shared().initialized}});
}

std::optional<std::vector<std::string>> SocialSdk::DataProcessingOptions() { return Shared().dataProcessing; }
std::optional<bool> SocialSdk::AdvertiserTrackingEnabled() { return Shared().advertiserTracking; }
std::size_t SocialSdk::InitCalls() { return Shared().initCalls; }

}  // namespace platform
