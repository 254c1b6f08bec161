#pragma once
// The framework services the SDK reaches through Talvex::Core::GetService<T>(): remote
// configuration, analytics and crash reporting. Each may be absent; every caller copes with
// nullptr.
//
//   auto remote = Talvex::Core::GetService<Talvex::Firebase::IFirebaseRemoteConfigService>();
//   if (remote) sub = remote->OnFirstFetchResult([](bool success) { ... });
//
// Each interface is a framework service in its own right (AsyncCoreService: Initialize,
// IsInitialized, InitializationSucceeded, ...), so one pointer serves both uses. Everything runs on
// the main thread; the platform bridges behind them never call back inside the call that started
// them.
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Notification.h"
#include "framework/config/CoreService.h"

namespace Talvex::Firebase {

// Remote values by key, all as text.
using RemoteConfigValues = std::map<std::string, std::string, std::less<>>;

enum class FetchResult : std::uint8_t { None, Succeeded, Failed };

class IFirebaseRemoteConfigService : public AsyncCoreService {
public:
    // The bridge has started (IsRemoteConfigInitialized became true).
    engine::Notification<> FirebaseRemoteConfigInitializedSuccessful;
    // A fetch completed; the argument is RemoteConfig, already replaced by the fetched values.
    engine::Notification<const RemoteConfigValues&> RemoteConfigLoadingSucceeded;
    // A fetch failed; RemoteConfig keeps the values of the last successful one.
    engine::Notification<> RemoteConfigLoadingFailed;

    virtual bool IsRemoteConfigInitialized() const = 0;
    // RemoteConfig holds at least one entry.
    virtual bool IsRemoteConfigLoaded() const = 0;
    // The values of the last successful fetch; empty until one arrives.
    virtual const RemoteConfigValues& RemoteConfig() const = 0;
    // Asks the bridge for the values; the result arrives later through the events above.
    virtual void FetchRemoteConfig() = 0;

    // The result of the first fetch of this service's life: None until it is known. A success
    // with no values counts as Succeeded.
    virtual FetchResult FirstFetchResult() const = 0;
    // Calls `handler` once with the first fetch result (true: success): at once, inside this call,
    // when that result is already known, otherwise when it arrives. Dropping the subscription stops
    // the wait. A wait that starts after the result therefore never misses it.
    [[nodiscard]] virtual engine::Subscription OnFirstFetchResult(std::function<void(bool success)> handler) = 0;
};

// An analytics parameter value; the bridge sends each alternative under its own type.
using AnalyticsValue = std::variant<bool, std::int32_t, std::int64_t, float, double, std::string>;
using AnalyticsParameters = std::map<std::string, AnalyticsValue, std::less<>>;

class IFirebaseService : public AsyncCoreService {
public:
    virtual void LogEvent(std::string_view eventName) = 0;
    virtual void LogEvent(std::string_view eventName, const AnalyticsParameters& parameters) = 0;
    // Sends the event without parameters the first time on this installation only (a marker in
    // the settings store: "event_" + name + "_tracked").
    virtual void LogEventOnce(std::string_view eventName) = 0;
    virtual void SetConsent(bool hasConsent) = 0;
    virtual void SetUserId(std::string_view userId) = 0;
    virtual void SetUserPropertyString(std::string_view name, std::string_view propertyString) = 0;
    // The analytics installation id; empty until the bridge reports it. Never log or show it.
    virtual const std::string& AppInstanceId() const = 0;
    virtual void SetAppInstanceId(std::string appInstanceId) = 0;
};

class IFirebaseCrashlyticsService : public AsyncCoreService {
public:
    virtual void SetCustomKey(std::string_view key, std::string_view value) = 0;
    virtual void SetCustomKey(std::string_view key, std::int32_t value) = 0;
    virtual void SetCustomKey(std::string_view key, float value) = 0;
    virtual void SetCustomKey(std::string_view key, bool value) = 0;
    // A literal is text, not a bool.
    void SetCustomKey(std::string_view key, const char* value) { SetCustomKey(key, std::string_view(value)); }
    virtual void LogMessage(std::string_view message) = 0;
    virtual void SetUserId(std::string_view identifier) = 0;
    // Records a handled exception (its type and message) as a non-fatal report.
    virtual void LogException(const std::exception& exception) = 0;
    virtual void SetCrashlyticsCollectionEnabled(bool enabled) = 0;
};

}  // namespace Talvex::Firebase
