/*
 * Starts the attribution SDK and turns its conversion result into analytics properties, a stored
 * ad source and one notification. The SDK calls the listener, which forwards to the provider;
 * success, failure and the time-out all end in Received, so whoever waits for attribution gets an
 * end in each case. The analytics service is looked up at each use and may be absent, in which
 * case its part is skipped. The app-open, invite and store-link callbacks only write a log line.
 */
#include "sdk/core/AppsFlyerProvider.h"

#include <exception>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/SettingsStore.h"
#include "framework/host/Core.h"
#include "framework/logging/Log.h"
#include "platform/AttributionSdk.h"
#include "sdk/core/FirebaseServices.h"

namespace Zentari::HyperCasual {

namespace {
std::shared_ptr<Talvex::Firebase::IFirebaseService> Service() {
    return Talvex::Core::GetService<Talvex::Firebase::IFirebaseService>();
}

// The list of keys whose values may appear in the log; a key added here has its value written out
// in full.
bool ValueMayBeLogged(const std::string& key) {
    return key == "af_status" || key == "media_source" || key == "campaign";
}
}  // namespace

// The SDK holds its listener weakly; this one forwards to the provider while it lives.
class AppsFlyerProvider::Listener : public platform::IAttributionConversionListener {
public:
    explicit Listener(AppsFlyerProvider* provider) : provider_(provider) {}
    void onConversionDataSuccess(const std::string& data) override {
        if (auto* p = provider_.get()) p->onConversionDataSuccess(data);
    }
    void onConversionDataFail(const std::string& error) override {
        if (auto* p = provider_.get()) p->onConversionDataFail(error);
    }
    void onAppOpenAttribution(const std::string& data) override {
        if (auto* p = provider_.get()) p->onAppOpenAttribution(data);
    }
    void onAppOpenAttributionFailure(const std::string& error) override {
        if (auto* p = provider_.get()) p->onAppOpenAttributionFailure(error);
    }

private:
    engine::Ref<AppsFlyerProvider> provider_;
};

std::string AppsFlyerProvider::DescribeForLog(const std::string& text) {
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // falls to the length-only form below, as do arrays and plain strings.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) return fmt::format("({} characters)", text.size());
    std::string out = "{";
    for (const auto& [key, value] : j.items()) {
        // The size exceeds 1 once something follows the opening brace, so the first key gets no
        // comma. {"af_status":"Organic","adset":"x"} becomes "{adset, af_status=Organic}", as the
        // parser's default object sorts its keys.
        if (out.size() > 1) out += ", ";
        out += key;
        if (ValueMayBeLogged(key)) out += "=" + (value.is_string() ? value.get<std::string>() : value.dump());
    }
    return out + "}";
}

void AppsFlyerProvider::Initialize(const std::string& appId, const std::string& devKey) {
    Talvex::Log::Info("START APPS FLYER INITIALIZE ");
    // The member keeps the listener alive, since the SDK's weak hold would not.
    listener_ = std::make_shared<Listener>(this);
    platform::AttributionSdk::initSDK(devKey, appId, listener_);
    // Set between initSDK and startSDK, so the id is in place when the SDK starts; an id that has
    // not arrived yet is not sent as an empty one.
    if (auto service = Service(); service && !service->AppInstanceId().empty())
        platform::AttributionSdk::setCustomerUserId(service->AppInstanceId());
    platform::AttributionSdk::startSDK();
    StartCoroutine(ConversionTimeout());
    Talvex::Log::Info("END APPS FLYER INITIALIZE ");
}

engine::Routine AppsFlyerProvider::ConversionTimeout() {
    co_await engine::WaitRealtime(kConversionTimeoutSeconds);
    // Takes the ordinary failure path, so the property and the notification follow as for a real
    // failure. The text is not JSON and is logged as "(25 characters)".
    if (!HasConversionData) onConversionDataFail("conversion data timed out");
}

void AppsFlyerProvider::Received() {
    // Set before the event is raised, so handlers that read the flag see true.
    HasConversionData = true;
    ReceivedConversionData.Raise();
}

void AppsFlyerProvider::onConversionDataSuccess(const std::string& conversionData) {
    Talvex::Log::Info("onConversionDataSuccess: " + DescribeForLog(conversionData));
    try {
        const auto data = platform::AttributionSdk::ConversionDataToMap(conversionData);
        auto service = Service();
        if (auto status = data.find("af_status"); status != data.end()) {
            auto source = data.find("media_source");
            // "Non-organic" with media_source "net_a" gives "net_a"; "Non-organic" without a
            // source, or another status, gives "organic". Without af_status neither the property
            // nor the stored source changes.
            const std::string network =
                status->second == "Non-organic" && source != data.end() ? source->second : std::string("organic");
            if (service) service->SetUserPropertyString("ad_network", network);
            // Stored even when there is no analytics service.
            engine::Settings::Get().SetString(kAdSourceKey, network);
        }
        if (auto campaign = data.find("campaign"); campaign != data.end() && service)
            service->SetUserPropertyString("campaign", campaign->second);
    } catch (const std::exception& e) {
        // An exception ends only the reading of the data; Received still runs below, so waiters
        // are not left hanging.
        Talvex::Log::Warning(std::string("AppsFlyerProvider :: onConversionDataSuccess :: ") + e.what());
    }
    Received();
}

void AppsFlyerProvider::onConversionDataFail(const std::string& error) {
    Talvex::Log::Info("onConversionDataFail: " + DescribeForLog(error));
    // Only the property becomes "unknown"; the ad source stored by an earlier success stays as it
    // was.
    if (auto service = Service()) service->SetUserPropertyString("ad_network", "unknown");
    Received();
}

void AppsFlyerProvider::onAppOpenAttribution(const std::string& attributionData) {
    Talvex::Log::Info("onAppOpenAttribution: " + DescribeForLog(attributionData));
}
void AppsFlyerProvider::onAppOpenAttributionFailure(const std::string& error) {
    Talvex::Log::Info("onAppOpenAttributionFailure: " + DescribeForLog(error));
}
void AppsFlyerProvider::onInviteLinkGenerated(const std::string& link) {
    Talvex::Log::Info("onInviteLinkGenerated: " + DescribeForLog(link));
}
void AppsFlyerProvider::onInviteLinkGeneratedFailure(const std::string& error) {
    Talvex::Log::Info("onInviteLinkGeneratedFailure: " + DescribeForLog(error));
}
void AppsFlyerProvider::onOpenStoreLinkGenerated(const std::string& link) {
    Talvex::Log::Info("onOpenStoreLinkGenerated: " + DescribeForLog(link));
}

void AppsFlyerProvider::SetUninstallToken(const std::string& token) {
    platform::AttributionSdk::updateServerUninstallToken(token);
}

void AppsFlyerProvider::AttributeAndOpenStore(const std::string& appId, const std::string& campaign,
                                              const std::map<std::string, std::string>& parameters) {
    platform::AttributionSdk::attributeAndOpenStore(appId, campaign, parameters);
}

}  // namespace Zentari::HyperCasual
