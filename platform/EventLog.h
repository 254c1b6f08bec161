#pragma once
// The one record of what the platform stand-ins were asked and what they answered: typed events
// (which stand-in, which call, details as a JSON object), kept in memory for tests and, once a file
// is set, appended to it as JSON lines (the game writes "<data>/platform_events.jsonl").
//
//   platform::EventLog::Record(PrivacyPopup::kStandIn, "ShowTosAndPrivacyPolicyPopup", {{"pauseGame", true}});
//
// Details never hold keys or identifiers (advertising identifiers, store keys, tracking addresses):
// callers record what kind of thing was asked, not the secret parts of it. Safe from any thread.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

struct PlatformEvent {
    std::string standIn;
    std::string call;
    nlohmann::json details = nlohmann::json::object();

    // {"standIn": ..., "call": ..., "details": {...}} on one line.
    std::string ToJsonLine() const;
};

class EventLog {
public:
    static constexpr std::size_t kMemoryWindow = 1024;  // the newest events kept in memory
    static constexpr const char* kFileName = "platform_events.jsonl";

    static void Record(std::string_view standIn, std::string_view call,
                       nlohmann::json details = nlohmann::json::object());

    // The events in memory, oldest first.
    static std::vector<PlatformEvent> Events();
    static std::vector<PlatformEvent> EventsOf(std::string_view standIn);
    static std::vector<PlatformEvent> EventsOf(std::string_view standIn, std::string_view call);

    // From now on every event is also appended to `file` (created owner-only on the first event);
    // an empty path keeps events in memory only.
    static void WriteTo(std::filesystem::path file);
    static std::filesystem::path File();

    // Forgets the events in memory and the file (a run that ends).
    static void Reset();
};

}  // namespace platform
