#pragma once
// The attribution SDK on a desktop. It is started with a developer key and an application id, and
// later answers its conversion listener with the install's conversion data, a failure, or nothing
// at all (as when the vendor's servers never answer), as the script says:
//
//   AttributionSdk::SetScript({.outcome = AttributionSdk::Outcome::Success,
//                              .conversionData = R"({"af_status":"Non-organic","media_source":"ads"})",
//                              .delaySeconds = 2});
//   AttributionSdk::initSDK(devKey, appId, listener);
//   AttributionSdk::startSDK();          // the answer comes `delaySeconds` of real time later
//
// The conversion data may also come from a file (read when the SDK starts). Answers are delivered
// on the main thread through the engine's queue, never inside the call that started them; a
// listener that has gone by then is skipped. The event log records what was asked, never the
// developer key, the application id, the customer user id or the SDK's own install id.
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// The SDK's conversion listener (the provider that started it).
class IAttributionConversionListener {
public:
    virtual ~IAttributionConversionListener() = default;
    virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
    virtual void onConversionDataFail(const std::string& error) = 0;
    virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
    virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

class AttributionSdk {
public:
    static constexpr std::string_view kStandIn = "attribution";
    // Settings-store key of the SDK's own install id (random, made once per installation).
    static constexpr const char* kInstallIdKey = "platform.attribution_install_id";

    enum class Outcome { None, Success, Fail };
    struct Script {
        Outcome outcome = Outcome::None;
        // Success: a JSON object of the conversion fields (ignored when `file` is set).
        std::string conversionData;
        // Success: the conversion data is read from this file when the SDK starts; a file that
        // cannot be read turns the answer into a failure.
        std::filesystem::path file;
        double delaySeconds = 1.0;
        std::string failError = "conversion data unavailable";
    };

    static void SetScript(Script script);
    static Script GetScript();

    static void initSDK(const std::string& devKey, const std::string& appId,
                        std::weak_ptr<IAttributionConversionListener> listener);
    static void setCustomerUserId(const std::string& customerUserId);
    static void startSDK();
    static void setAdditionalData(const std::map<std::string, std::string>& data);
    static void updateServerUninstallToken(const std::string& token);
    static void attributeAndOpenStore(const std::string& appId, const std::string& campaign,
                                      const std::map<std::string, std::string>& parameters);
    // The SDK's own install id (stored per installation).
    static std::string getAppsFlyerId();

    // The SDK's reader of its conversion texts: a JSON object, each value as text (strings as they
    // are, other values as their JSON text). Throws std::invalid_argument for anything else.
    static std::map<std::string, std::string> ConversionDataToMap(const std::string& text);

    static bool IsStarted();
    static std::string CustomerUserIdForTests();
    // Answers delivered to the listener so far in this run.
    static std::size_t AnswersDelivered();
};

}  // namespace platform
