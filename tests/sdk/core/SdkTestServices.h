/*
 * Records what the SDK asks of its services and leaves it to the test when and how each of them
 * answers. Consent answers and fetched configuration are stored first and announced second, so a
 * handler that reads the service back sees the new state. Logged events stay in order in one list,
 * which the name queries filter, while the markers for once-only events go to the shared engine
 * settings and so outlast the fake. Remote configuration and analytics report their start through
 * Complete(), and the flags that steer it have to be set before initialization.
 */
#pragma once
// Scripted framework services for the SDK's tests: consent, remote configuration and analytics,
// registered by a fixture in place of the real ones.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Notification.h"
#include "engine/core/SettingsStore.h"
#include "framework/host/Core.h"
#include "framework/privacy/IConsentService.h"
#include "sdk/core/FirebaseServices.h"

namespace sdk_test {

using Talvex::Privacy::ConsentStatus;
using Talvex::Privacy::ConsentType;
using Talvex::Privacy::ConsentViewResult;

class FakeConsent final : public Talvex::ICoreServiceBase, public Talvex::Privacy::IConsentService {
public:
    bool IsInitialized() const override { return true; }
    void Initialize() override {}
    void Deinitialize() override {}

    ConsentStatus GetConsentStatus(ConsentType type) override {
        // Looked up with find(), so asking about an unset type gives Unknown without adding an
        // entry to `statuses`.
        auto it = statuses.find(type);
        return it == statuses.end() ? ConsentStatus::Unknown : it->second;
    }
    // Stores without announcing; Answer() is the call that also raises ConsentStatusChanged.
    void SetConsentStatus(ConsentType type, ConsentStatus status) override { statuses[type] = status; }
    Talvex::Privacy::Future<ConsentViewResult> AskForConsentAsync(ConsentType type) override {
        // Asking is recorded and succeeds with an empty result, but no status changes until the
        // test calls Answer().
        asked.push_back(type);
        return Talvex::Privacy::Future<ConsentViewResult>::FromResult(ConsentViewResult::Success({}));
    }
    Talvex::Privacy::Future<ConsentViewResult> OpenConsentManagementAsync() override {
        return Talvex::Privacy::Future<ConsentViewResult>::FromResult(ConsentViewResult::Success({}));
    }
    // The player answers: stored, then announced, as the real service does.
    void Answer(ConsentType type, ConsentStatus status) {
        statuses[type] = status;
        ConsentStatusChanged.Raise(type, status);
    }

    std::map<ConsentType, ConsentStatus> statuses;
    std::vector<ConsentType> asked;
};

// Loaded while it holds values. Deliver plays a fetch result; the first one is remembered, as the
// real service remembers it.
class FakeRemoteConfig final : public Talvex::Firebase::IFirebaseRemoteConfigService {
public:
    bool IsRemoteConfigInitialized() const override { return bridgeStarted; }
    bool IsRemoteConfigLoaded() const override { return !values.empty(); }
    const Talvex::Firebase::RemoteConfigValues& RemoteConfig() const override { return values; }
    // Counts the request and nothing more; the result comes when the test calls Deliver().
    void FetchRemoteConfig() override { ++fetches; }
    Talvex::Firebase::FetchResult FirstFetchResult() const override { return first; }
    engine::Subscription OnFirstFetchResult(std::function<void(bool)> handler) override {
        // A handler that comes after the first result is called at once and gets an empty
        // subscription, as there is nothing left to wait for.
        if (first != Talvex::Firebase::FetchResult::None) {
            handler(first == Talvex::Firebase::FetchResult::Succeeded);
            return {};
        }
        return firstResult.Subscribe(std::move(handler));
    }

    void StartBridge() {
        bridgeStarted = true;
        FirebaseRemoteConfigInitializedSuccessful.Raise();
    }
    void Deliver(bool success, Talvex::Firebase::RemoteConfigValues fetched = {}) {
        // A failed fetch keeps the earlier values. A successful fetch of an empty map still leaves
        // the service not loaded.
        if (success) values = std::move(fetched);
        // Taken before `first` changes, because it is needed again at the end. Deliver(false)
        // followed by Deliver(true, ...) loads the values, yet `first` stays Failed and
        // firstResult is raised once, with false.
        const bool isFirst = first == Talvex::Firebase::FetchResult::None;
        if (isFirst) first = success ? Talvex::Firebase::FetchResult::Succeeded : Talvex::Firebase::FetchResult::Failed;
        if (success)
            RemoteConfigLoadingSucceeded.Raise(values);
        else
            RemoteConfigLoadingFailed.Raise();
        if (isFirst) firstResult.Raise(success);
    }

    // Set to false before initialization to hold the bridge back; the test then calls
    // StartBridge() itself.
    bool startBridgeOnInitialize = true;
    bool bridgeStarted = false;
    int fetches = 0;
    Talvex::Firebase::RemoteConfigValues values;
    Talvex::Firebase::FetchResult first = Talvex::Firebase::FetchResult::None;
    engine::Notification<bool> firstResult;

protected:
    void OnInitialize() override {
        // Completes before the bridge starts, so its handlers run after the service has reported
        // its own start.
        Complete(true);
        if (startBridgeOnInitialize) StartBridge();
    }
};

class FakeAnalytics final : public Talvex::Firebase::IFirebaseService {
public:
    struct Event {
        std::string name;
        Talvex::Firebase::AnalyticsParameters parameters;
    };

    void LogEvent(std::string_view name) override { events.push_back({std::string(name), {}}); }
    void LogEvent(std::string_view name, const Talvex::Firebase::AnalyticsParameters& parameters) override {
        events.push_back({std::string(name), parameters});
    }
    void LogEventOnce(std::string_view name) override {
        // The marker lives in the settings, not in this object, so a test can plant it beforehand
        // and a new instance still honours it.
        const std::string key = "event_" + std::string(name) + "_tracked";
        if (engine::Settings::Get().GetInt(key, 0) != 0) return;
        engine::Settings::Get().SetInt(key, 1);
        LogEvent(name);
    }
    void SetConsent(bool hasConsent) override { consent = hasConsent; }
    void SetUserId(std::string_view id) override { userId = std::string(id); }
    void SetUserPropertyString(std::string_view name, std::string_view value) override {
        properties[std::string(name)] = std::string(value);
    }
    const std::string& AppInstanceId() const override { return appInstanceId; }
    void SetAppInstanceId(std::string id) override { appInstanceId = std::move(id); }

    // Finishes a start that was held.
    void Finish() { Complete(true); }
    // The empty prefix matches every name.
    std::vector<std::string> Names() const { return Named(""); }
    // Names of the events starting with `prefix`, in order.
    std::vector<std::string> Named(std::string_view prefix) const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.name.starts_with(prefix)) out.push_back(e.name);
        return out;
    }
    int Count(std::string_view name) const {
        int n = 0;
        // Compares whole names, unlike Named(): "ad_impression" does not count
        // "custom_ad_impression".
        for (const auto& e : events) n += e.name == name;
        return n;
    }

    // False leaves the start pending until Finish(); failStart takes precedence over it.
    bool completeAtOnce = true;
    bool failStart = false;  // every start fails (a failed service may be started again)
    int starts = 0;
    std::vector<Event> events;
    std::map<std::string, std::string> properties;
    // Empty until SetConsent() is called, which tells "not told yet" from a refusal.
    std::optional<bool> consent;
    std::string userId;
    std::string appInstanceId;

protected:
    void OnInitialize() override {
        ++starts;
        if (failStart)
            Complete(false);
        else if (completeAtOnce)
            Complete(true);
    }
};

}  // namespace sdk_test
