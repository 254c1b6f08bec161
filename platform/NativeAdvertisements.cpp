/*
 * Answers advertising-identifier lookups for a list of waiting listeners, all through one
 * process-wide State. A listener joins the list first; a lookup then either posts Deliver to the
 * main-thread queue or marks the answer held, and ReleaseHeldAnswers runs the same Deliver for the
 * held case. Deliver empties the list, so a listener that wants another answer has to be set
 * again. The identifier itself lives in the settings store, outside State, so resetting State
 * leaves it alone.
 */
#include "platform/NativeAdvertisements.h"

#include <cstdint>
#include <random>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SettingsStore.h"
#include "platform/EventLog.h"

namespace platform {
namespace {

struct State {
    NativeAdvertisements::Script script;
    std::vector<std::shared_ptr<ProxyListener>> waiting;
    // While this is true further lookups join the pending one, so one delivery serves them
    // together. `held` is true only along with it.
    bool lookupPending = false;  // an answer is posted or held
    bool held = false;
    std::size_t lookups = 0;
};

State& Shared() {
    static State state;
    return state;
}

const engine::ProcessState::Entry kReset{"platform.advertising-identifier", [] { Shared() = State{}; }};

// A version 4 UUID from the system's entropy: identifiers of two installations must differ, so
// the engine's seeded generator is no source for it.
std::string NewIdentifier() {
    // Draws 128 random bits as four words, then overwrites the version and variant bits. For
    // example w[1] = 0x12345678 becomes 0x12344678 and prints as "1234-4678"; w[2] = 0xFFFFFFFF
    // becomes 0xBFFFFFFF, so the fourth group starts with b.
    std::random_device device;
    std::uniform_int_distribution<std::uint32_t> word;
    std::uint32_t w[4];
    for (auto& x : w) x = word(device);
    w[1] = (w[1] & 0xFFFF0FFFu) | 0x00004000u;  // version 4
    w[2] = (w[2] & 0x3FFFFFFFu) | 0x80000000u;  // RFC 4122 variant
    return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:04x}{:08x}", w[0], w[1] >> 16, w[1] & 0xFFFF, w[2] >> 16,
                       w[2] & 0xFFFF, w[3]);
}

// Accepts 32 lower-case hex digits with dashes at 8, 13, 18 and 23, which makes 36 characters.
// Upper-case digits and the all-zero identifier are refused; the version digit is not checked.
bool LooksLikeIdentifier(const std::string& id) {
    if (id.size() != 36) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return id != NativeAdvertisements::kZeroIdentifier;
}

void Deliver() {
    State& s = Shared();
    // Both flags are cleared before any listener runs, so a listener may start a new lookup from
    // inside its callback.
    s.lookupPending = false;
    s.held = false;
    std::string adId, error;
    bool limited = false;
    if (!s.script.supported) {
        error = NativeAdvertisements::kNotSupportedMessage;
    } else {
        // With tracking limited the stored identifier is neither read nor created here.
        limited = NativeAdvertisements::LimitTrackingEnabled();
        adId = limited ? NativeAdvertisements::kZeroIdentifier : NativeAdvertisements::InstallationIdentifier();
    }
    // Listeners set while answering wait for the next lookup.
    auto listeners = std::exchange(s.waiting, {});
    EventLog::Record(
        NativeAdvertisements::kStandIn, "onAdvertisingIdentifierStatusReceived",
        {{"supported", s.script.supported}, {"isLimitTrackingEnabled", limited}, {"listeners", listeners.size()}});
    for (const auto& listener : listeners) listener->onAdvertisingIdentifierStatusReceived(adId, error, limited);
}

}  // namespace

NativeAdvertisements& NativeAdvertisements::getInstance() {
    static NativeAdvertisements instance;
    return instance;
}

void NativeAdvertisements::setProxyListener(std::shared_ptr<ProxyListener> listener) {
    if (!listener) return;
    State& s = Shared();
    // Setting the same listener twice before an answer keeps one entry, so it is called once.
    for (const auto& l : s.waiting)
        if (l == listener) return;
    s.waiting.push_back(std::move(listener));
    EventLog::Record(kStandIn, "setProxyListener", {{"waiting", s.waiting.size()}});
}

void NativeAdvertisements::determineAdvertisingInfo() {
    State& s = Shared();
    EventLog::Record(kStandIn, "determineAdvertisingInfo", {{"joinsPendingLookup", s.lookupPending}});
    if (s.lookupPending) return;  // the pending answer reaches every waiting listener
    s.lookupPending = true;
    ++s.lookups;
    // holdAnswers is read when the lookup starts, whereas `supported` is read at delivery, so a
    // script changed in between affects only the latter.
    if (s.script.holdAnswers) {
        s.held = true;
        return;
    }
    engine::MainThreadQueue::Post(Deliver);
}

void NativeAdvertisements::SetScript(Script script) { Shared().script = script; }

NativeAdvertisements::Script NativeAdvertisements::GetScript() { return Shared().script; }

bool NativeAdvertisements::ReleaseHeldAnswers() {
    if (!Shared().held) return false;
    Deliver();
    return true;
}

std::size_t NativeAdvertisements::WaitingListeners() { return Shared().waiting.size(); }

std::size_t NativeAdvertisements::LookupsStarted() { return Shared().lookups; }

std::string NativeAdvertisements::InstallationIdentifier() {
    engine::SettingsStore& settings = engine::Settings::Get();
    std::string id = settings.GetString(kIdentifierKey);
    // A missing or malformed stored value is replaced and saved, so later calls return the same
    // identifier.
    if (!LooksLikeIdentifier(id)) {
        id = NewIdentifier();
        settings.SetString(kIdentifierKey, id);
    }
    return id;
}

bool NativeAdvertisements::LimitTrackingEnabled() { return engine::Settings::Get().GetInt(kLimitTrackingKey, 0) != 0; }

void NativeAdvertisements::SetLimitTrackingEnabled(bool enabled) {
    engine::Settings::Get().SetInt(kLimitTrackingKey, enabled ? 1 : 0);
}

}  // namespace platform
