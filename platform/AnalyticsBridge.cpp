/*
 * Records analytics calls in the event log and forwards events to an optional collector over HTTP.
 * Both logEvent overloads meet in Send, which turns the bundle into JSON, records it and hands it
 * to PostToCollector, where the collector address and the consent decide whether a request goes
 * out. Options, listener, consent and counters sit in one process-wide State that a reset replaces
 * as a whole, so Configure, setListener and setConsent have to be called again after it. The app
 * instance id is read from the settings store, not from State.
 */
#include "platform/AnalyticsBridge.h"

#include <optional>
#include <random>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SettingsStore.h"
#include "engine/net/HttpClient.h"
#include "platform/EventLog.h"

namespace platform {
namespace {

// `consent` has three states: unset until setConsent is called, then granted or withheld. The weak
// listener leaves ownership with the caller.
struct State {
    AnalyticsBridge::Options options;
    std::weak_ptr<AnalyticsListener> listener;
    std::optional<bool> consent;
    std::size_t collectorPosts = 0;
    std::uint64_t generation = 0;
};

State& Shared() {
    static State state;
    return state;
}

// Kept outside State because a reset assigns a fresh State, whose generation is 0; the separate
// counter goes on rising, so each reset gets a number not used before.
std::uint64_t& Generation() {
    static std::uint64_t generation = 0;
    return generation;
}

const engine::ProcessState::Entry kReset{"platform.analytics", [] {
                                             Shared() = State{};
                                             Shared().generation = ++Generation();
                                         }};

// 32 lower-case hex digits from the system's entropy, the form the analytics library uses.
std::string NewAppInstanceId() {
    std::random_device device;
    std::uniform_int_distribution<std::uint32_t> word;
    // Padding each 32-bit word to 8 digits keeps the length at 32: a word of 255 becomes 000000ff.
    return fmt::format("{:08x}{:08x}{:08x}{:08x}", word(device), word(device), word(device), word(device));
}

bool LooksLikeAppInstanceId(const std::string& id) {
    if (id.size() != 32) return false;
    for (const char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

void PostToCollector(std::string_view name, const nlohmann::json& parameters) {
    State& s = Shared();
    // An unset optional does not equal false, so events go out until consent is explicitly
    // withheld.
    if (s.options.collectorUrl.empty() || s.consent == false) return;
    // Counted before sending, so requests that fail are included.
    ++s.collectorPosts;
    const nlohmann::json body{
        {"name", name}, {"parameters", parameters}, {"app_instance_id", AnalyticsBridge::InstallationAppInstanceId()}};
    // The `replace` handler puts a replacement character where a string is not valid UTF-8; the
    // default handler would throw.
    engine::net::HttpClient::Shared().Send(
        engine::net::HttpRequest::PostJson(s.options.collectorUrl,
                                           body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)),
        [](engine::net::HttpResponse response) {
            // Best effort, like the library's own upload: a lost event is logged, not retried.
            if (!response.ok())
                engine::Log::Warning("analytics: an event could not be sent to the collector ({})",
                                     response.error != engine::net::HttpError::None
                                         ? std::string(engine::net::ToString(response.error))
                                         : fmt::format("status {}", response.status));
        });
}

void Send(std::string_view name, const AnalyticsBundle* bundle) {
    nlohmann::json parameters = nlohmann::json::object();
    // Type names are kept beside the values because JSON numbers do not tell int from long or
    // float from double.
    nlohmann::json types = nlohmann::json::object();
    if (bundle) {
        for (const auto& entry : bundle->entries()) {
            parameters[entry.key] = entry.value;
            types[entry.key] = AnalyticsBundle::TypeName(entry.type);
        }
    }
    nlohmann::json details{{"name", name}};
    // A null bundle leaves both keys out of the record, while an empty bundle records two empty
    // objects; the collector gets an empty object either way.
    if (bundle) {
        details["parameters"] = parameters;
        details["types"] = types;
    }
    EventLog::Record(AnalyticsBridge::kStandIn, "logEvent", std::move(details));
    PostToCollector(name, parameters);
}

}  // namespace

// Calling putInt("level", 3) and then putString("level", "4") leaves one entry, in its first
// place, of type string.
AnalyticsBundle& AnalyticsBundle::Put(std::string_view key, Type type, nlohmann::json value) {
    for (auto& entry : entries_)
        if (entry.key == key) {  // a key put twice keeps its last value, as a bundle does
            entry.type = type;
            entry.value = std::move(value);
            return *this;
        }
    entries_.push_back({std::string(key), type, std::move(value)});
    return *this;
}

AnalyticsBundle& AnalyticsBundle::putBoolean(std::string_view key, bool value) {
    return Put(key, Type::Boolean, value);
}
AnalyticsBundle& AnalyticsBundle::putInt(std::string_view key, std::int32_t value) {
    return Put(key, Type::Int, value);
}
AnalyticsBundle& AnalyticsBundle::putLong(std::string_view key, std::int64_t value) {
    return Put(key, Type::Long, value);
}
AnalyticsBundle& AnalyticsBundle::putFloat(std::string_view key, float value) { return Put(key, Type::Float, value); }
AnalyticsBundle& AnalyticsBundle::putDouble(std::string_view key, double value) {
    return Put(key, Type::Double, value);
}
AnalyticsBundle& AnalyticsBundle::putString(std::string_view key, std::string_view value) {
    return Put(key, Type::String, std::string(value));
}

const char* AnalyticsBundle::TypeName(Type type) {
    switch (type) {
        case Type::Boolean:
            return "boolean";
        case Type::Int:
            return "int";
        case Type::Long:
            return "long";
        case Type::Float:
            return "float";
        case Type::Double:
            return "double";
        case Type::String:
            return "string";
    }
    return "unknown";
}

void AnalyticsBridge::Configure(Options options) { Shared().options = std::move(options); }

AnalyticsBridge& AnalyticsBridge::getInstance() {
    static AnalyticsBridge instance;
    return instance;
}

void AnalyticsBridge::setListener(std::shared_ptr<AnalyticsListener> listener) {
    Shared().listener = listener;
    EventLog::Record(kStandIn, "setListener", {{"set", listener != nullptr}});
}

void AnalyticsBridge::getAppInstanceId() {
    EventLog::Record(kStandIn, "getAppInstanceId");
    // The generation is captured now and compared on delivery, so a request made before a reset is
    // not answered after it. The listener is looked up on delivery, so one set in the meantime
    // gets the answer.
    const std::uint64_t generation = Shared().generation;
    engine::MainThreadQueue::Post([generation] {
        if (Shared().generation != generation) return;
        auto listener = Shared().listener.lock();
        EventLog::Record(kStandIn, "AppInstanceIdReceived", {{"listener", listener != nullptr}});
        if (listener) listener->AppInstanceIdReceived(InstallationAppInstanceId());
    });
}

void AnalyticsBridge::logEvent(std::string_view name) { Send(name, nullptr); }

void AnalyticsBridge::logEvent(std::string_view name, const AnalyticsBundle& bundle) { Send(name, &bundle); }

void AnalyticsBridge::setConsent(bool granted) {
    Shared().consent = granted;
    EventLog::Record(kStandIn, "setConsent", {{"granted", granted}});
}

void AnalyticsBridge::setUserId(std::string_view id) {
    EventLog::Record(kStandIn, "setUserId", {{"set", !id.empty()}});
}

void AnalyticsBridge::setUserProperty(std::string_view name, std::string_view value) {
    EventLog::Record(kStandIn, "setUserProperty", {{"name", name}, {"value", value}});
}

std::string AnalyticsBridge::InstallationAppInstanceId() {
    engine::SettingsStore& settings = engine::Settings::Get();
    std::string id = settings.GetString(kAppInstanceIdKey);
    // An empty id and a malformed one, such as one with upper-case digits, are both replaced, and
    // the new id is stored so that later calls can return it.
    if (!LooksLikeAppInstanceId(id)) {
        id = NewAppInstanceId();
        settings.SetString(kAppInstanceIdKey, id);
    }
    return id;
}

std::size_t AnalyticsBridge::CollectorPosts() { return Shared().collectorPosts; }

}  // namespace platform
