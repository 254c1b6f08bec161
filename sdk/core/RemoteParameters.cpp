/*
 * Gives typed access to the remote configuration service's values once that service has started.
 * Init sets the ready flag, at once or through a single pending subscription, and until then
 * lookups answer "not found". Typed getters take the text from GetRemoteParameter and pass it
 * through a strict parser. The found flag and the value are separate: a present key with
 * unreadable text gives true together with the default. The flag, the notification and the pending
 * wait are static and are reset together.
 */
#include "sdk/core/RemoteParameters.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <memory>

#include "engine/core/ProcessState.h"
#include "framework/host/Core.h"
#include "sdk/core/FirebaseServices.h"

namespace SDKManager {
namespace {
using Talvex::Firebase::IFirebaseRemoteConfigService;

std::shared_ptr<IFirebaseRemoteConfigService> Service() {
    return Talvex::Core::GetService<IFirebaseRemoteConfigService>();
}

// The wait for the service start, while Init has one pending.
engine::Subscription& StartWait() {
    // Built on first use, so it does not depend on the order in which static objects are
    // initialised.
    static engine::Subscription wait;
    return wait;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The trimmed text without a leading '+', which from_chars does not take.
std::string_view NumberText(std::string_view text) {
    std::string_view t = Trim(text);
    // "+5" becomes "5". A lone "+" and "+-5" keep their sign and are then refused by from_chars;
    // without the second check "+-5" would read as -5.
    if (t.size() > 1 && t.front() == '+' && t[1] != '-') t.remove_prefix(1);
    return t;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter because tolower is undefined for negative char values.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

void MarkReady() {
    StartWait().Unsubscribe();
    if (RemoteParameters::isFirebaseRemoteConfigReady) return;
    // Set before raising, so handlers can read parameters straight away. This happens when the
    // service has started, which does not by itself mean that a fetch has ended.
    RemoteParameters::isFirebaseRemoteConfigReady = true;
    RemoteParameters::onRemoteConfigFetched.Raise();
}
}  // namespace

bool RemoteParameters::isFirebaseRemoteConfigReady = false;
engine::Notification<> RemoteParameters::onRemoteConfigFetched;

namespace {
const engine::ProcessState::Entry kReset{"sdk.remote-parameters", [] {
                                             // The wait goes as well as the flag, so an old
                                             // subscription cannot mark the parameters ready after
                                             // the reset.
                                             StartWait().Unsubscribe();
                                             RemoteParameters::isFirebaseRemoteConfigReady = false;
                                             RemoteParameters::onRemoteConfigFetched.Clear();
                                         }};
}  // namespace

void RemoteParameters::Init() {
    const auto service = Service();
    // Without a service nothing is remembered, so Init has to be called again later.
    if (!service) return;
    if (service->IsRemoteConfigInitialized()) {
        MarkReady();
        return;
    }
    // Repeated calls share the wait that is already pending.
    if (StartWait().active()) return;
    StartWait() = service->FirebaseRemoteConfigInitializedSuccessful.Subscribe([] { MarkReady(); });
}

// Cancels a pending wait only: a flag already set stays set, and an unset one needs another Init.
void RemoteParameters::RemoveFetchedCallback() { StartWait().Unsubscribe(); }

bool RemoteParameters::IsRemoteConfigReady() {
    if (!isFirebaseRemoteConfigReady) return false;
    const auto service = Service();
    // The flag alone is not enough, since the service may have gone or be uninitialised again.
    return service && service->IsRemoteConfigInitialized();
}

std::pair<bool, std::string> RemoteParameters::GetRemoteParameter(std::string_view key) {
    if (!isFirebaseRemoteConfigReady) return {false, {}};
    const auto service = Service();
    if (!service || !service->IsRemoteConfigInitialized()) return {false, {}};
    const auto& values = service->RemoteConfig();
    const auto it = values.find(key);
    if (it == values.end()) return {false, {}};
    // Returns a copy, so the result does not depend on the service's map afterwards.
    return {true, it->second};
}

std::optional<std::string> RemoteParameters::GetText(std::string_view key) {
    auto [found, value] = GetRemoteParameter(key);
    // Unlike the string GetParameter, this keeps a present but empty value apart from a missing
    // key.
    if (!found) return std::nullopt;
    return std::move(value);
}

std::pair<bool, bool> RemoteParameters::GetParameter(std::string_view key, bool defaultValue) {
    const auto [found, text] = GetRemoteParameter(key);
    // With default false, "yes" gives {true, false}. A missing key leaves the text empty, which
    // does not parse, and gives {false, false}.
    return {found, ParseBool(text).value_or(defaultValue)};
}

std::pair<bool, int> RemoteParameters::GetParameter(std::string_view key, int defaultValue) {
    const auto [found, text] = GetRemoteParameter(key);
    return {found, ParseInt(text).value_or(defaultValue)};
}

std::pair<bool, float> RemoteParameters::GetParameter(std::string_view key, float defaultValue) {
    const auto [found, text] = GetRemoteParameter(key);
    return {found, ParseFloat(text).value_or(defaultValue)};
}

std::pair<bool, std::string> RemoteParameters::GetParameter(std::string_view key, std::string defaultValue) {
    auto [found, text] = GetRemoteParameter(key);
    // Empty text yields the default even when the key exists, so the result can be {true,
    // defaultValue}.
    if (text.empty()) return {found, std::move(defaultValue)};
    return {found, std::move(text)};
}

std::optional<bool> RemoteParameters::ParseBool(std::string_view text) {
    const std::string_view t = Trim(text);
    if (EqualsNoCase(t, "true")) return true;
    if (EqualsNoCase(t, "false")) return false;
    return std::nullopt;
}

std::optional<int> RemoteParameters::ParseInt(std::string_view text) {
    const std::string_view t = NumberText(text);
    int value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // The whole text must be used up: " +7 " gives 7, while "12abc" stops early and is refused.
    // "2147483648" is out of range for a 32-bit int and is refused too, not clamped.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return value;
}

std::optional<float> RemoteParameters::ParseFloat(std::string_view text) {
    const std::string_view t = NumberText(text);
    float value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::general);
    // from_chars ignores the locale, so "2.5" and "1e3" are read but "2,5" stops at the comma. It
    // also accepts "inf" and "nan", which is why isfinite is checked.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace SDKManager
