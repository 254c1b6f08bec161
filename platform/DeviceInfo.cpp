/*
 * Answers the country code and the display metrics, and logs each read with its outcome. The
 * country is looked up afresh on each call, while the metrics are a single optional value that
 * SetDisplayMetrics replaces and the ProcessState entry empties.
 */
#include "platform/DeviceInfo.h"

#include <cctype>

#include "engine/core/ProcessState.h"
#include "engine/core/SettingsStore.h"
#include "platform/EventLog.h"
#include "platform/Locale.h"

namespace platform {
namespace {
std::optional<DisplayMetrics>& Metrics() {
    static std::optional<DisplayMetrics> metrics;
    return metrics;
}
const engine::ProcessState::Entry kReset{"platform.device-info", [] { Metrics().reset(); }};
}  // namespace

std::string DeviceInfo::GetCountryCode() {
    std::string country = engine::Settings::Get().GetString(kCountryKey);
    const char* source = "setting";
    if (country.empty()) {
        source = "locale";
        // This call logs its own locale event first. With no locale the country stays empty and
        // the source still reads "locale".
        if (auto locale = Locale::GetDefault()) country = locale->country;
    }
    // toupper is undefined for negative values, so each char goes through unsigned char first.
    for (char& c : country) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EventLog::Record(kStandIn, "getCountryCode", {{"country", country}, {"source", source}});
    return country;
}

std::optional<DisplayMetrics> DeviceInfo::GetDisplayMetrics() {
    const auto& m = Metrics();
    nlohmann::json details = {{"available", m.has_value()}};
    if (m) {
        details["widthPixels"] = m->widthPixels;
        details["heightPixels"] = m->heightPixels;
        details["xdpi"] = m->xdpi;
        details["ydpi"] = m->ydpi;
    }
    EventLog::Record(kStandIn, "getDisplayMetrics", std::move(details));
    return m;
}

void DeviceInfo::SetDisplayMetrics(std::optional<DisplayMetrics> metrics) { Metrics() = metrics; }

}  // namespace platform
