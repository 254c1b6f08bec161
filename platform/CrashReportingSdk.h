#pragma once
// The crash-reporting SDK on a desktop: a recorder. Every call goes into the event log, with the
// collection switch as it stands; nothing is sent anywhere. The user id is never recorded (only
// whether one is set).
//
//   CrashReportingSdk::SetCustomKey("level", 4);
//   CrashReportingSdk::RecordException("std::runtime_error", "disk full");
#include <cstdint>
#include <string_view>

namespace platform {

class CrashReportingSdk {
public:
    static constexpr std::string_view kStandIn = "crash-reporting";

    static void SetCustomKey(std::string_view key, std::string_view value);
    static void SetCustomKey(std::string_view key, std::int32_t value);
    static void SetCustomKey(std::string_view key, float value);
    static void SetCustomKey(std::string_view key, bool value);
    static void Log(std::string_view message);
    static void SetUserId(std::string_view identifier);
    // A handled exception, as a non-fatal report.
    static void RecordException(std::string_view type, std::string_view message);
    static void SetCrashlyticsCollectionEnabled(bool enabled);
    static bool CollectionEnabled();
};

}  // namespace platform
