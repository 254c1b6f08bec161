#pragma once
// What the device tells about itself on a desktop: its country code (the platform utility
// library's answer on a phone) and the default display's metrics.
//
// The country is the setting "platform.country" when set, else the country of the process locale
// (platform/Locale.h), else empty. The display metrics are those the window reported
// (SetDisplayMetrics, from the program that owns the window); without a window there are none,
// and callers treat the metrics as unreadable. Every read is recorded in the event log.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct DisplayMetrics {
    int widthPixels = 0;
    int heightPixels = 0;
    float xdpi = 0;  // horizontal dots per inch
    float ydpi = 0;  // vertical dots per inch
};

class DeviceInfo {
public:
    static constexpr std::string_view kStandIn = "device-info";
    static constexpr const char* kCountryKey = "platform.country";

    // Upper case, as the utility library answers ("DE"); empty when unknown.
    static std::string GetCountryCode();

    static std::optional<DisplayMetrics> GetDisplayMetrics();
    static void SetDisplayMetrics(std::optional<DisplayMetrics> metrics);
};

}  // namespace platform
