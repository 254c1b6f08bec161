/*
 * Sends one event through the analytics service, or puts it off until the service is ready.
 * TrackEvent drops the event if there is no service, and otherwise re-enters itself through a
 * delayed call until initialisation has finished. The static initializeRequested is shared by the
 * waiting events, so only the first of them starts the service.
 */
#include "sdk/core/Analytics.h"

#include <fmt/format.h>

#include "framework/host/Core.h"
#include "framework/logging/Log.h"
#include "framework/utility/CInvoker.h"
#include "platform/SocialSdk.h"

namespace SDKManager {

bool Analytics::initializeRequested = false;

std::string AnalyticsValueText(const Talvex::Firebase::AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            // Bool is taken out before the general branch because fmt would print it as "true",
            // not "True".
            if constexpr (std::is_same_v<V, std::string>)
                return v;
            else if constexpr (std::is_same_v<V, bool>)
                return v ? "True" : "False";
            else
                return fmt::format("{}", v);
        },
        value);
}

void Analytics::TrackEvent(std::string evt, Talvex::Firebase::AnalyticsParameters data) {
    auto service = Talvex::Core::GetService<Talvex::Firebase::IFirebaseService>();
    if (!service) {
        Talvex::Log::Info(fmt::format("no analytics service; event dropped: {}", evt));
        return;
    }
    if (!service->IsInitialized()) {
        if (!initializeRequested && !service->IsInitializing()) {
            initializeRequested = true;
            service->Initialize();
        }
        Talvex::CInvoker::InvokeDelayed(
            [evt = std::move(evt), data = std::move(data)]() mutable { TrackEvent(std::move(evt), std::move(data)); },
            1.0f, "");
        return;
    }
    // Only the first parameter reaches the log line; the service gets them all.
    std::string key, value;
    if (!data.empty()) {
        key = data.begin()->first;
        value = AnalyticsValueText(data.begin()->second);
    }
    Talvex::Log::Info(fmt::format("tracking event: {} {} {}", evt, key, value));
    // Returning here keeps events with parameters away from the social SDK.
    if (!data.empty()) {
        service->LogEvent(evt, data);
        return;
    }
    service->LogEvent(evt);
    if (platform::SocialSdk::IsInitialized()) platform::SocialSdk::LogAppEvent(evt);
}

}  // namespace SDKManager
