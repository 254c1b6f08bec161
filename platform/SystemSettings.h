#pragma once
// System activities started by action name ("android.settings.WIFI_SETTINGS") on a desktop:
// recorded in the event log, nothing is opened (a desktop has no such panel to start).
#include <string>
#include <string_view>

namespace platform {

class SystemSettings {
public:
    static constexpr std::string_view kStandIn = "system-settings";
    static constexpr const char* kWifiSettingsAction = "android.settings.WIFI_SETTINGS";

    static void StartActivity(std::string_view action);
};

}  // namespace platform
