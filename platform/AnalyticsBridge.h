#pragma once
// The publisher's native analytics library ("com.zentari.sdk.firebase.core.Analytics") on a
// desktop: every event, consent change, user id and user property goes into the event log with
// its parameters' types, and, when a collector address is configured, each event is also sent
// there as a JSON POST. The installation's app instance id is a random one made once per
// installation and kept in the settings store.
//
//   auto& analytics = AnalyticsBridge::getInstance();
//   analytics.setListener(listener);        // held weakly
//   analytics.getAppInstanceId();           // AppInstanceIdReceived follows on the main thread
//   AnalyticsBridge::logEvent("ad", AnalyticsBundle().putString("ad_type", "rewarded"));
//
// Events are not sent to the collector while the consent is withheld (setConsent(false)); they are
// still recorded locally. Neither the app instance id nor the user id is logged or recorded (the
// event log notes only whether one is set); the collector gets the app instance id in the body.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

// The native bundle: typed parameters in the order they were put.
class AnalyticsBundle {
public:
    enum class Type : std::uint8_t { Boolean, Int, Long, Float, Double, String };
    struct Entry {
        std::string key;
        Type type;
        nlohmann::json value;
    };

    AnalyticsBundle& putBoolean(std::string_view key, bool value);
    AnalyticsBundle& putInt(std::string_view key, std::int32_t value);
    AnalyticsBundle& putLong(std::string_view key, std::int64_t value);
    AnalyticsBundle& putFloat(std::string_view key, float value);
    AnalyticsBundle& putDouble(std::string_view key, double value);
    AnalyticsBundle& putString(std::string_view key, std::string_view value);

    const std::vector<Entry>& entries() const { return entries_; }
    static const char* TypeName(Type type);

private:
    AnalyticsBundle& Put(std::string_view key, Type type, nlohmann::json value);
    std::vector<Entry> entries_;
};

// The library's listener.
class AnalyticsListener {
public:
    virtual ~AnalyticsListener() = default;
    virtual void AppInstanceIdReceived(const std::string& appInstanceId) = 0;
};

class AnalyticsBridge {
public:
    static constexpr std::string_view kStandIn = "analytics";
    static constexpr std::string_view kClassName = "com.zentari.sdk.firebase.core.Analytics";
    static constexpr const char* kAppInstanceIdKey = "platform.analytics_app_instance_id";

    struct Options {
        // Where events are posted; empty: nowhere.
        std::string collectorUrl;
    };
    static void Configure(Options options);

    static AnalyticsBridge& getInstance();
    void setListener(std::shared_ptr<AnalyticsListener> listener);
    // Answers through the listener on a later main-thread turn.
    void getAppInstanceId();

    static void logEvent(std::string_view name);
    static void logEvent(std::string_view name, const AnalyticsBundle& bundle);
    static void setConsent(bool granted);
    static void setUserId(std::string_view id);
    static void setUserProperty(std::string_view name, std::string_view value);

    // The installation's id, made and stored on first use (tests compare it; never log it).
    static std::string InstallationAppInstanceId();
    // Events posted to the collector in this run (tests).
    static std::size_t CollectorPosts();
};

}  // namespace platform
