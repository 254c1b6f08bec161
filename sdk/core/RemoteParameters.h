#pragma once
// Typed access to the remote configuration values.
//
// Values arrive as text. Bools read "true"/"false" in any letter case with
// surrounding white space allowed, ints as a whole number with an optional
// sign; anything else reads as the caller's default.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Notification.h"

namespace SDKManager {

class RemoteParameters {
public:
    // True once the remote configuration service has started.
    static bool isFirebaseRemoteConfigReady;
    // Raised after each successful fetch.
    static engine::Notification<> onRemoteConfigFetched;

    // Replaces every value (a successful fetch) and raises onRemoteConfigFetched.
    static void SetValues(std::map<std::string, std::string> values);
    static void Clear();

    static std::optional<std::string> GetText(std::string_view key);
    // Empty when the key is missing or does not read as the type.
    static std::optional<bool> GetBool(std::string_view key);
    static std::optional<int> GetInt(std::string_view key);

    static bool GetBool(std::string_view key, bool defaultValue) { return GetBool(key).value_or(defaultValue); }
    static int GetInt(std::string_view key, int defaultValue) { return GetInt(key).value_or(defaultValue); }

    static std::optional<bool> ParseBool(std::string_view text);
    static std::optional<int> ParseInt(std::string_view text);
};

}  // namespace SDKManager
