#pragma once
// Level events for the analytics services: each goes to the game-analytics SDK
// as a progression event and to the analytics service as "Level_Played"
// (Analytics::TrackEvent), and the newest are kept in memory for tests and
// tools.
//
// Every event carries the stored level index ("Level" in the settings store)
// and the name of the game's current control type.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Zentari::HyperCasual {

struct AnalyticsEvent {
    std::string name;                               // "Level_Played"
    std::map<std::string, std::string> parameters;  // "Level_", "State_", "Controls_", "FailState_"
    // The game-analytics progression event sent with it.
    std::string progressionStatus;  // "Start", "Complete", "Fail"
    std::string progression01;      // "World1"
    std::string progression02;      // "Level" + (stored index + 1)
};

class AnalyticsManager {
public:
    static void LogLevelStartEvent();
    static void LogLevelCompleteEvent();
    static void LogLevelFailEvent(std::string_view failStateName);

    // The game keeps this up to date with its control type ("ARCADE", "SIMULATION").
    static void SetControlTypeName(std::string name);
    static const std::string& controlTypeName();

    static const std::vector<AnalyticsEvent>& RecordedEvents();
    static void ClearRecordedEvents();

private:
    static void LogLevelEvent(const char* status, const char* state, std::string_view failStateName);
};

}  // namespace Zentari::HyperCasual
