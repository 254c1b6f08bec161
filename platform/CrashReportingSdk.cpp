/*
 * Turns crash-reporting calls into entries in the event log. Each call that reports something
 * builds a small JSON object and passes it to the local Record, which adds the collection switch
 * and hands it to EventLog. The switch is one atomic flag shared by the whole process, and the
 * ProcessState entry puts it back to on.
 */
#include "platform/CrashReportingSdk.h"

#include <atomic>

#include <nlohmann/json.hpp>

#include "engine/core/ProcessState.h"
#include "platform/EventLog.h"

namespace platform {
namespace {

// Collection is on until the game switches it off, as with the vendor's SDK.
std::atomic<bool>& Collection() {
    static std::atomic<bool> enabled{true};
    return enabled;
}

const engine::ProcessState::Entry kReset{"platform.crash-reporting", [] { Collection() = true; }};

// The switch labels events and does not filter them: with collection off a call is still logged,
// with collectionEnabled false.
void Record(std::string_view call, nlohmann::json details) {
    details["collectionEnabled"] = Collection().load();
    EventLog::Record(CrashReportingSdk::kStandIn, call, std::move(details));
}

}  // namespace

void CrashReportingSdk::SetCustomKey(std::string_view key, std::string_view value) {
    Record("SetCustomKey", {{"key", key}, {"type", "string"}, {"value", value}});
}
void CrashReportingSdk::SetCustomKey(std::string_view key, std::int32_t value) {
    Record("SetCustomKey", {{"key", key}, {"type", "int"}, {"value", value}});
}
void CrashReportingSdk::SetCustomKey(std::string_view key, float value) {
    Record("SetCustomKey", {{"key", key}, {"type", "float"}, {"value", value}});
}
void CrashReportingSdk::SetCustomKey(std::string_view key, bool value) {
    Record("SetCustomKey", {{"key", key}, {"type", "bool"}, {"value", value}});
}

void CrashReportingSdk::Log(std::string_view message) { Record("Log", {{"message", message}}); }

void CrashReportingSdk::SetUserId(std::string_view identifier) { Record("SetUserId", {{"set", !identifier.empty()}}); }

void CrashReportingSdk::RecordException(std::string_view type, std::string_view message) {
    Record("RecordException", {{"type", type}, {"message", message}});
}

void CrashReportingSdk::SetCrashlyticsCollectionEnabled(bool enabled) {
    // The flag is stored before the event is built, so switching off logs collectionEnabled false,
    // the new value.
    Collection() = enabled;
    Record("SetCrashlyticsCollectionEnabled", nlohmann::json::object());
}

bool CrashReportingSdk::CollectionEnabled() { return Collection(); }

}  // namespace platform
