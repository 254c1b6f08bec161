#include "sdk/core/RemoteParameters.h"

#include <cctype>
#include <charconv>

#include "engine/core/ProcessState.h"

namespace SDKManager {
namespace {
std::map<std::string, std::string, std::less<>>& Values() {
    static std::map<std::string, std::string, std::less<>> values;
    return values;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

bool RemoteParameters::isFirebaseRemoteConfigReady = false;
engine::Notification<> RemoteParameters::onRemoteConfigFetched;

namespace {
const engine::ProcessState::Entry kReset{"sdk.remote-parameters", [] {
                                             RemoteParameters::Clear();
                                             RemoteParameters::isFirebaseRemoteConfigReady = false;
                                             RemoteParameters::onRemoteConfigFetched.Clear();
                                         }};
}  // namespace

void RemoteParameters::SetValues(std::map<std::string, std::string> values) {
    Values().clear();
    for (auto& [k, v] : values) Values().emplace(k, std::move(v));
    onRemoteConfigFetched.Raise();
}

void RemoteParameters::Clear() { Values().clear(); }

std::optional<std::string> RemoteParameters::GetText(std::string_view key) {
    auto it = Values().find(key);
    if (it == Values().end()) return std::nullopt;
    return it->second;
}

std::optional<bool> RemoteParameters::ParseBool(std::string_view text) {
    const std::string_view t = Trim(text);
    if (EqualsNoCase(t, "true")) return true;
    if (EqualsNoCase(t, "false")) return false;
    return std::nullopt;
}

std::optional<int> RemoteParameters::ParseInt(std::string_view text) {
    std::string_view t = Trim(text);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size() || t.empty()) return std::nullopt;
    return value;
}

std::optional<bool> RemoteParameters::GetBool(std::string_view key) {
    auto text = GetText(key);
    return text ? ParseBool(*text) : std::nullopt;
}

std::optional<int> RemoteParameters::GetInt(std::string_view key) {
    auto text = GetText(key);
    return text ? ParseInt(*text) : std::nullopt;
}

}  // namespace SDKManager
