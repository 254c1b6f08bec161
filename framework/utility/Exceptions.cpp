/*
 * Holds the process-wide switch that decides whether Exceptions::Throw raises or only reports.
 * Initialize sets it from a diagnostics configuration and a watcher keeps it current until
 * Deinitialize. The switch is atomic, so Throw reads it without taking the mutex that guards the
 * watch.
 */
#include "framework/utility/Exceptions.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>

namespace Talvex {
namespace {

std::atomic<bool> g_throwExceptions{false};

struct Watch {
    std::mutex mutex;
    IDiagnosticsConfig* config = nullptr;
    int watchId = 0;
};

Watch& TheWatch() {
    static Watch watch;
    return watch;
}

bool IsTrue(std::string value) {
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
    return value == "true";
}

void StopWatching(Watch& w) {
    if (w.config) w.config->Unwatch(w.watchId);
    w.config = nullptr;
    w.watchId = 0;
}

}  // namespace

void Exceptions::Initialize(IDiagnosticsConfig* diagnosticsConfig) {
    auto& w = TheWatch();
    std::lock_guard lock(w.mutex);
    // Drops an earlier watch first, so a repeated Initialize leaves at most one watcher.
    StopWatching(w);
    if (!diagnosticsConfig) {
        g_throwExceptions.store(IsTrue("true"));
        return;
    }
    w.config = diagnosticsConfig;
    // Watching starts before the first read, so a change made between the two is picked up by that
    // read; a missing value counts as false.
    w.watchId = diagnosticsConfig->Watch(throwExceptionsPropertyPath,
                                         [](const std::string& value) { g_throwExceptions.store(IsTrue(value)); });
    g_throwExceptions.store(IsTrue(diagnosticsConfig->GetValue(throwExceptionsPropertyPath).value_or("")));
}

// The switch keeps its last value; only the updates stop.
void Exceptions::Deinitialize() {
    auto& w = TheWatch();
    std::lock_guard lock(w.mutex);
    StopWatching(w);
}

bool Exceptions::ThrowExceptions() { return g_throwExceptions.load(); }

engine::Notification<const std::exception&>& Exceptions::WouldThrow() {
    static engine::Notification<const std::exception&> notification;
    return notification;
}

void Exceptions::ReportNotThrown(const std::exception& exception) {
    WouldThrow().Raise(exception);
    engine::Log::Error("Exception has not been thrown! {}", exception.what());
}

}  // namespace Talvex
