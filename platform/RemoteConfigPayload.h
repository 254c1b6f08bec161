#pragma once
// The remote-configuration payload: one JSON object of key-values.
//
//   {"USE_ALT_CAMERA": "false", "INTERSTITIAL_AD_TIME_INTERVAL": 30, "video_active": true}
//
// Strings are taken as they are; numbers and booleans become their JSON text (a number exactly as
// written, "30", "2.50", "1e3"; true and false as "true" and "false"); null, arrays and objects are
// skipped. A body that is not valid JSON (a number out of a double's range included), whose root is not an object, or
// that is longer than kMaxBodyBytes is refused: nothing is returned and the fetch counts as failed. A key given twice
// keeps its last value.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

using RemoteConfigMap = std::map<std::string, std::string>;

struct RemoteConfigPayload {
    static constexpr std::size_t kMaxBodyBytes = 1024 * 1024;

    static std::optional<RemoteConfigMap> Parse(std::string_view body);
};

}  // namespace platform
