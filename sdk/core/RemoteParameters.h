#pragma once
// Typed access to the remote configuration values held by the remote-configuration service.
//
// The parameters become ready once, when the service has started; that is before its first fetch
// has delivered values, so until then every key reads as not found. Every lookup answers
// (found, value): `found` is true when the key is present in the fetched values, whether or not
// its text reads as the type; `value` is the text read as the type, else the caller's default.
// Bools read "true"/"false" in any letter case with surrounding white space allowed, ints a whole
// number with an optional sign, floats a decimal number in the invariant format (a finite one).
// With no service the parameters never become ready and every key reads as not found.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Notification.h"

namespace SDKManager {

class RemoteParameters {
public:
    // True once the remote configuration service has started.
    static bool isFirebaseRemoteConfigReady;
    // Raised once, when the parameters become ready.
    static engine::Notification<> onRemoteConfigFetched;

    // Marks the parameters ready now if the service has started, else when it starts.
    static void Init();
    // Stops waiting for the service start.
    static void RemoveFetchedCallback();
    static bool IsRemoteConfigReady();

    static std::pair<bool, std::string> GetRemoteParameter(std::string_view key);
    static std::pair<bool, bool> GetParameter(std::string_view key, bool defaultValue);
    static std::pair<bool, int> GetParameter(std::string_view key, int defaultValue);
    static std::pair<bool, float> GetParameter(std::string_view key, float defaultValue);
    // The text when it is not empty, else the default.
    static std::pair<bool, std::string> GetParameter(std::string_view key, std::string defaultValue);
    static std::pair<bool, std::string> GetParameter(std::string_view key, const char* defaultValue) {
        return GetParameter(key, std::string(defaultValue));
    }

    // The present value's text, or nothing.
    static std::optional<std::string> GetText(std::string_view key);

    static std::optional<bool> ParseBool(std::string_view text);
    static std::optional<int> ParseInt(std::string_view text);
    static std::optional<float> ParseFloat(std::string_view text);
};

}  // namespace SDKManager
