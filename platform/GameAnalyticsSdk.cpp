/*
 * Records analytics calls in the event log and remembers in one flag whether Initialize has run.
 * The flag gates nothing: a progression event sent before Initialize is logged too, with
 * initialized false. The ProcessState entry clears the flag again.
 */
#include "platform/GameAnalyticsSdk.h"

#include "engine/core/ProcessState.h"
#include "platform/EventLog.h"

namespace platform {
namespace {
bool initialized = false;
const engine::ProcessState::Entry kReset{"platform.game-analytics", [] { initialized = false; }};
}  // namespace

const char* GameAnalyticsSdk::ToString(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    // Reached only by a value cast from outside the enumerators.
    return "Undefined";
}

void GameAnalyticsSdk::Initialize() {
    // Logged before the flag is set, so the first call shows false and a repeat shows true.
    EventLog::Record(kStandIn, "Initialize", {{"alreadyInitialized", initialized}});
    initialized = true;
}

bool GameAnalyticsSdk::IsInitialized() { return initialized; }

void GameAnalyticsSdk::NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                           const std::string& progression02) {
    EventLog::Record(kStandIn, "NewProgressionEvent",
                     {{"status", ToString(status)},
                      {"progression01", progression01},
                      {"progression02", progression02},
                      {"initialized", initialized}});
}

}  // namespace platform
