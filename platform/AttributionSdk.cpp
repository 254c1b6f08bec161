/*
 * Plays out a scripted attribution answer: initSDK stores the listener, and the first startSDK
 * settles the outcome and text from the script, then queues a check that repeats on the main
 * thread until the delay has passed and the listener is called. SetScript and initSDK must
 * therefore come before startSDK. State is process-wide, and a reset replaces it and raises the
 * generation so that queued checks stop. The remaining calls mostly record what they were given in
 * the event log.
 */
#include "platform/AttributionSdk.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/Time.h"
#include "platform/EventLog.h"

namespace platform {
namespace {

struct State {
    AttributionSdk::Script script;
    std::weak_ptr<IAttributionConversionListener> listener;
    bool initialised = false;
    bool started = false;
    std::string customerUserId;
    std::size_t answers = 0;
    // Bumped by a reset, so an answer still queued from an earlier run is dropped.
    std::uint64_t generation = 0;
};

State& Shared() {
    static State state;
    return state;
}

const engine::ProcessState::Entry kReset{"platform.attribution", [] {
                                             // The next number is read before State is replaced,
                                             // since a fresh State starts again at 0 and could
                                             // match a check queued earlier.
                                             const std::uint64_t next = Shared().generation + 1;
                                             Shared() = State{};
                                             Shared().generation = next;
                                         }};

// Runs `fn` on the main thread once `due` seconds of real time have passed since start: the queue
// is drained once per frame, so the check repeats each frame on the world's clock.
void RunWhenDue(double due, std::uint64_t generation, std::function<void()> fn) {
    engine::MainThreadQueue::Post([due, generation, fn = std::move(fn)]() mutable {
        if (Shared().generation != generation) return;
        // The small tolerance lets a frame that falls on the due time count despite rounding. With
        // due = 12, a check at 11.98 queues itself again and one at 12.01 runs `fn`.
        if (engine::Time::realtimeSinceStartup() + 1e-9 < due) {
            RunWhenDue(due, generation, std::move(fn));
            return;
        }
        fn();
    });
}

// `ok` reports whether the file opened, which tells an unreadable file from an empty one: both
// return an empty string.
std::string ReadFile(const std::filesystem::path& file, bool& ok) {
    std::ifstream in(file, std::ios::binary);
    ok = static_cast<bool>(in);
    return ok ? std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) : std::string();
}

std::string NewInstallId() {
    std::random_device device;
    std::uniform_int_distribution<std::uint64_t> word;
    // The remainders keep each part within its padded width of 13 and 19 digits, so 42 in the
    // first part becomes 0000000000042.
    return fmt::format("{:013}-{:019}", word(device) % 10'000'000'000'000ull,
                       word(device) % 10'000'000'000'000'000'000ull);
}

}  // namespace

void AttributionSdk::SetScript(Script script) { Shared().script = std::move(script); }
AttributionSdk::Script AttributionSdk::GetScript() { return Shared().script; }

void AttributionSdk::initSDK(const std::string& devKey, const std::string& appId,
                             std::weak_ptr<IAttributionConversionListener> listener) {
    State& s = Shared();
    s.initialised = true;
    s.listener = std::move(listener);
    EventLog::Record(
        kStandIn, "initSDK",
        {{"hasDevKey", !devKey.empty()}, {"hasAppId", !appId.empty()}, {"listener", !s.listener.expired()}});
}

void AttributionSdk::setCustomerUserId(const std::string& customerUserId) {
    Shared().customerUserId = customerUserId;
    EventLog::Record(kStandIn, "setCustomerUserId", {{"set", !customerUserId.empty()}});
}

void AttributionSdk::startSDK() {
    State& s = Shared();
    const bool first = !s.started;
    s.started = true;
    const char* outcome = s.script.outcome == Outcome::Success ? "success"
                          : s.script.outcome == Outcome::Fail  ? "fail"
                                                               : "none";
    EventLog::Record(kStandIn, "startSDK",
                     {{"initialised", s.initialised}, {"scripted", outcome}, {"delaySeconds", s.script.delaySeconds}});
    // Only the first start can answer, and it counts as used even when initSDK has not run, so
    // initialisation has to come first.
    if (!first || !s.initialised || s.script.outcome == Outcome::None) return;

    // Outcome and text are settled now and copied into the queued call, so a later SetScript does
    // not change this answer.
    bool success = s.script.outcome == Outcome::Success;
    std::string text = success ? s.script.conversionData : s.script.failError;
    if (success && !s.script.file.empty()) {
        bool ok = false;
        text = ReadFile(s.script.file, ok);
        if (!ok) {
            success = false;
            text = "conversion data file could not be read";
        }
    }
    // A negative or NaN delay becomes 0; the answer still goes through the queue.
    const double delay = s.script.delaySeconds > 0 ? s.script.delaySeconds : 0;
    RunWhenDue(engine::Time::realtimeSinceStartup() + delay, s.generation, [success, text] {
        State& now = Shared();
        // Taken from State on delivery, so a later initSDK can redirect the answer; the locked
        // pointer keeps the listener alive during the call.
        auto listener = now.listener.lock();
        EventLog::Record(kStandIn, success ? "onConversionDataSuccess" : "onConversionDataFail",
                         {{"delivered", listener != nullptr}});
        if (!listener) return;
        ++now.answers;
        if (success)
            listener->onConversionDataSuccess(text);
        else
            listener->onConversionDataFail(text);
    });
}

void AttributionSdk::setAdditionalData(const std::map<std::string, std::string>& data) {
    EventLog::Record(kStandIn, "setAdditionalData", {{"data", data}});
}

void AttributionSdk::updateServerUninstallToken(const std::string& token) {
    EventLog::Record(kStandIn, "updateServerUninstallToken", {{"set", !token.empty()}});
}

void AttributionSdk::attributeAndOpenStore(const std::string& appId, const std::string& campaign,
                                           const std::map<std::string, std::string>& parameters) {
    // Parameter values stay out of the record; only their keys are listed.
    nlohmann::json keys = nlohmann::json::array();
    for (const auto& [key, value] : parameters) keys.push_back(key);
    EventLog::Record(kStandIn, "attributeAndOpenStore",
                     {{"hasAppId", !appId.empty()}, {"campaign", campaign}, {"parameterKeys", keys}});
}

std::string AttributionSdk::getAppsFlyerId() {
    engine::SettingsStore& settings = engine::Settings::Get();
    std::string id = settings.GetString(kInstallIdKey);
    if (id.empty()) {
        id = NewInstallId();
        settings.SetString(kInstallIdKey, id);
    }
    return id;
}

std::map<std::string, std::string> AttributionSdk::ConversionDataToMap(const std::string& text) {
    // With exceptions off, malformed text yields a discarded value, which is not an object, so it
    // takes the same throw as a valid array or number.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) throw std::invalid_argument("conversion data is not a JSON object");
    std::map<std::string, std::string> out;
    // dump() would put quotes round a string, so strings are copied directly:
    // {"a":"x","n":3,"b":true} gives x, 3 and true.
    for (const auto& [key, value] : j.items()) out[key] = value.is_string() ? value.get<std::string>() : value.dump();
    return out;
}

bool AttributionSdk::IsStarted() { return Shared().started; }
std::string AttributionSdk::CustomerUserIdForTests() { return Shared().customerUserId; }
std::size_t AttributionSdk::AnswersDelivered() { return Shared().answers; }

}  // namespace platform
