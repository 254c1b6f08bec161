/*
 * Hands keys, messages, user ids and handled exceptions to the crash-reporting SDK, keeping no
 * state of its own. Only LogException adds something: it works out the exception's type name, so
 * that the report carries both the type and the message.
 */
#include "sdk/core/CrashlyticsService.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/CrashReportingSdk.h"

namespace Talvex::Firebase::Android {
namespace {
// The dynamic type's readable name ("std::runtime_error"), or its mangled one.
std::string TypeName(const std::exception& exception) {
    // The parameter is a reference to a polymorphic type, so typeid gives the thrown object's own
    // type and not std::exception.
    const char* mangled = typeid(exception).name();
    int status = 0;
    // The demangler returns a malloc'ed buffer, which has to be released with free and not delete.
    // On failure it returns null, for which unique_ptr calls no deleter.
    const std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                               &std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
}
}  // namespace

void CrashlyticsService::SetCustomKey(std::string_view key, std::string_view value) {
    platform::CrashReportingSdk::SetCustomKey(key, value);
}
void CrashlyticsService::SetCustomKey(std::string_view key, std::int32_t value) {
    platform::CrashReportingSdk::SetCustomKey(key, value);
}
void CrashlyticsService::SetCustomKey(std::string_view key, float value) {
    platform::CrashReportingSdk::SetCustomKey(key, value);
}
void CrashlyticsService::SetCustomKey(std::string_view key, bool value) {
    platform::CrashReportingSdk::SetCustomKey(key, value);
}

void CrashlyticsService::LogMessage(std::string_view message) { platform::CrashReportingSdk::Log(message); }

void CrashlyticsService::SetUserId(std::string_view identifier) { platform::CrashReportingSdk::SetUserId(identifier); }

void CrashlyticsService::LogException(const std::exception& exception) {
    // The message is what() as the exception gives it.
    platform::CrashReportingSdk::RecordException(TypeName(exception), exception.what());
}

void CrashlyticsService::SetCrashlyticsCollectionEnabled(bool enabled) {
    platform::CrashReportingSdk::SetCrashlyticsCollectionEnabled(enabled);
}

}  // namespace Talvex::Firebase::Android
