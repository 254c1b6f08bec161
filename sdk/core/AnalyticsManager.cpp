/*
 * Turns level starts, completions and failures into one AnalyticsEvent each. The three public
 * calls differ only in the texts they pass to LogLevelEvent, which builds the event, records it,
 * then reports it to the game-analytics SDK and through Analytics::TrackEvent. The record and the
 * current control name sit in one process-wide Recorder whose changes are made under its mutex.
 */
#include "sdk/core/AnalyticsManager.h"

#include <mutex>

#include "engine/core/ProcessState.h"
#include "engine/core/SettingsStore.h"
#include "platform/GameAnalyticsSdk.h"
#include "sdk/core/Analytics.h"

namespace Zentari::HyperCasual {
namespace {
struct Recorder {
    std::mutex mutex;
    std::vector<AnalyticsEvent> events;
    std::string controls = "ARCADE";
};
// A function-local static is built on first use, so callers do not depend on the order in which
// files initialise their globals.
Recorder& State() {
    static Recorder r;
    return r;
}
// A long session must not grow the record without bound.
constexpr size_t kMaxRecorded = 1000;

const engine::ProcessState::Entry kReset{"sdk.analytics", [] {
                                             std::lock_guard lock(State().mutex);
                                             State().events.clear();
                                             State().controls = "ARCADE";
                                         }};
}  // namespace

void AnalyticsManager::LogLevelStartEvent() { LogLevelEvent("Start", "Start", {}); }
void AnalyticsManager::LogLevelCompleteEvent() { LogLevelEvent("Complete", "Complete", {}); }
void AnalyticsManager::LogLevelFailEvent(std::string_view failStateName) {
    // "Fail" selects the progression status, while "Failed" is the text sent as "State_".
    LogLevelEvent("Fail", "Failed", failStateName);
}

void AnalyticsManager::SetControlTypeName(std::string name) {
    std::lock_guard lock(State().mutex);
    State().controls = std::move(name);
}

const std::string& AnalyticsManager::controlTypeName() { return State().controls; }

const std::vector<AnalyticsEvent>& AnalyticsManager::RecordedEvents() { return State().events; }

void AnalyticsManager::ClearRecordedEvents() {
    std::lock_guard lock(State().mutex);
    State().events.clear();
}

// The stored index is sent unchanged, but the progression name counts from one: with "Level"
// stored as 4, "Level_" is "4" and progression02 is "Level5". A missing setting reads as 0 and
// gives "Level1".
void AnalyticsManager::LogLevelEvent(const char* status, const char* state, std::string_view failStateName) {
    const int level = engine::Settings::Get().GetInt("Level", 0);
    AnalyticsEvent e;
    e.name = "Level_Played";
    e.progressionStatus = status;
    e.progression01 = "World1";
    e.progression02 =
        "Level" + std::to_string(static_cast<long long>(level) + 1);  // a hand-edited INT_MAX must not overflow
    {
        std::lock_guard lock(State().mutex);
        e.parameters["Level_"] = std::to_string(level);
        e.parameters["State_"] = state;
        e.parameters["Controls_"] = State().controls;
        if (!failStateName.empty()) e.parameters["FailState_"] = std::string(failStateName);
        // Dropping the oldest entry before adding keeps the record at 1000 at most. The lock ends
        // with this block, so it is not held while the SDKs are called.
        if (State().events.size() >= kMaxRecorded) State().events.erase(State().events.begin());
        State().events.push_back(e);
    }
    const auto progression = e.progressionStatus == "Start" ? platform::GameAnalyticsSdk::ProgressionStatus::Start
                             : e.progressionStatus == "Complete"
                                 ? platform::GameAnalyticsSdk::ProgressionStatus::Complete
                                 : platform::GameAnalyticsSdk::ProgressionStatus::Fail;
    platform::GameAnalyticsSdk::NewProgressionEvent(progression, e.progression01, e.progression02);
    Talvex::Firebase::AnalyticsParameters parameters;
    for (auto& [key, value] : e.parameters) parameters.emplace(key, value);
    ::SDKManager::Analytics::TrackEvent(e.name, std::move(parameters));
}

}  // namespace Zentari::HyperCasual
