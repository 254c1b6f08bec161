/*
 * Answers each fetch from one of three sources: the defaults file when no address is set, the disk
 * cache while it is fresh, and otherwise an HTTP request. All three paths end in Succeed or Fail,
 * which clear the pending flag, record the outcome and then call the listener. The bridge object
 * itself holds nothing; options, listener and values live in the single State behind Shared().
 * Deferred work carries the generation it was started in, so a reset silently drops whatever is
 * still on its way.
 */
#include "platform/RemoteConfigBridge.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/ProcessState.h"
#include "engine/net/HttpClient.h"
#include "platform/EventLog.h"
#include "platform/RemoteConfigPayload.h"

namespace platform {
namespace {

// A cache file with any other format number counts as no cache, so a change to the layout written
// by WriteCache needs a new number here.
constexpr int kCacheFormat = 1;

// fetchPending stays true from fetch() until Succeed or Fail runs. The values are replaced by a
// successful fetch and left alone by a failed one.
struct State {
    RemoteConfigBridge::Options options;
    std::weak_ptr<RemoteConfigListener> listener;
    bool initialized = false;
    int minimumFetchInterval = 0;
    bool fetchPending = false;
    RemoteConfigMap values;
    std::size_t networkRequests = 0;
    // Answers posted before a reset must not reach the next run's listener.
    std::uint64_t generation = 0;
};

// Built on first use, so the static initialisers of other source files may reach it in any order.
State& Shared() {
    static State state;
    return state;
}

// Kept outside State because a reset replaces the whole State. The count has to go on rising: if
// it restarted at 0, an answer posted before the reset could match again.
std::uint64_t& Generation() {
    static std::uint64_t generation = 0;
    return generation;
}

// Options and listener go too, so Configure and setListener are needed again afterwards. The first
// reset moves the generation from 0 to 1, and a task that captured 0 then does nothing.
const engine::ProcessState::Entry kReset{"platform.remote-config", [] {
                                             Shared() = State{};
                                             Shared().generation = ++Generation();
                                         }};

double Now() {
    const auto& clock = Shared().options.clock;
    if (clock) return clock();
    using namespace std::chrono;
    // Wall-clock time rather than a steady clock, because the time stored in the cache is compared
    // by later runs of the process.
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// The cache names its source by a digest, so the address (which may carry a key) is not stored.
std::string SourceDigest(std::string_view url) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    // Bytes are read as unsigned, so those above 127 are not sign-extended before the XOR. The
    // multiplication wraps modulo 2^64, which is defined for unsigned integers.
    for (const unsigned char c : url) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return fmt::format("{:016x}", hash);
}

// An empty file gives an empty string, not nullopt; it is then refused by the JSON parsing in both
// callers.
std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(text).str();
}

// Cached values that are still fresh for this address, or nothing.
std::optional<RemoteConfigMap> FreshCache() {
    const State& s = Shared();
    // An interval of zero or less turns off reading the cache, while WriteCache still stores each
    // network answer.
    if (s.options.cacheFile.empty() || s.minimumFetchInterval <= 0) return std::nullopt;
    const auto text = ReadFile(s.options.cacheFile);
    if (!text) return std::nullopt;
    // With exceptions turned off, text that is not JSON gives a discarded value, which the
    // is_object() test below rejects.
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object() || json.value("format", 0) != kCacheFormat) return std::nullopt;
    if (json.value("source", std::string()) != SourceDigest(s.options.url)) return std::nullopt;
    const auto fetchedAt = json.find("fetchedAt");
    const auto values = json.find("values");
    if (fetchedAt == json.end() || !fetchedAt->is_number() || values == json.end() || !values->is_object())
        return std::nullopt;
    // With an interval of 3600 and a fetch at 1000, the cache serves at 4599 (age 3599) and is
    // stale at 4600 (age 3600).
    const double age = Now() - fetchedAt->get<double>();
    // A clock that went back makes the age unknown: fetch again.
    if (age < 0 || age >= s.minimumFetchInterval) return std::nullopt;
    RemoteConfigMap cached;
    for (const auto& [key, value] : values->items()) {
        // One value of another type rejects the whole cache, so the listener never gets a partial
        // set from it.
        if (!value.is_string()) return std::nullopt;
        cached[key] = value.get<std::string>();
    }
    return cached;
}

// Failures here are only logged: OnResponse still delivers the values it has just received.
void WriteCache(const RemoteConfigMap& values) {
    const State& s = Shared();
    if (s.options.cacheFile.empty()) return;
    const nlohmann::json json{
        {"format", kCacheFormat}, {"source", SourceDigest(s.options.url)}, {"fetchedAt", Now()}, {"values", values}};
    const auto& file = s.options.cacheFile;
    std::error_code error;
    // The error is not examined here: without the directory the stream below cannot open, and that
    // is reported.
    std::filesystem::create_directories(file.parent_path(), error);
    // Written beside and renamed, so a crash never leaves half a cache behind.
    const auto temporary = std::filesystem::path(file).concat(".tmp");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        // By default dump() throws on text that is not valid UTF-8; the replace handler writes a
        // substitute character instead.
        out << json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // Closed before the test, so an error in the final flush (a full disk, say) shows in the
        // stream's state and the partial file is not renamed into place.
        out.close();
        if (!out) {
            engine::Log::Warning("remote configuration: the cache could not be written");
            std::filesystem::remove(temporary, error);
            return;
        }
    }
    ::chmod(temporary.c_str(), S_IRUSR | S_IWUSR);
    std::filesystem::rename(temporary, file, error);
    if (error) {
        engine::Log::Warning("remote configuration: the cache could not be written: {}", error.message());
        std::filesystem::remove(temporary, error);
    }
}

// The returned pointer keeps the listener alive during the callback; it is null once the owner has
// let go.
std::shared_ptr<RemoteConfigListener> Listener() { return Shared().listener.lock(); }

// The flag and the values are set before the listener is called, so it can read getRemoteConfigs()
// or start another fetch() from inside OnFetchSucceeded.
void Succeed(RemoteConfigMap values, std::string_view source) {
    State& s = Shared();
    s.fetchPending = false;
    s.values = std::move(values);
    EventLog::Record(RemoteConfigBridge::kStandIn, "OnFetchSucceeded",
                     {{"source", source}, {"values", s.values.size()}});
    if (auto listener = Listener()) listener->OnFetchSucceeded();
}

// The values of an earlier success stay readable through getRemoteConfigs().
void Fail(std::string_view reason) {
    Shared().fetchPending = false;
    EventLog::Record(RemoteConfigBridge::kStandIn, "OnFetchFailed", {{"reason", reason}});
    if (auto listener = Listener()) listener->OnFetchFailed();
}

// Runs `deliver` on a later main-thread turn, unless a reset came in between.
void Later(std::function<void()> deliver) {
    const std::uint64_t generation = Shared().generation;
    engine::MainThreadQueue::Post([generation, deliver = std::move(deliver)] {
        if (Shared().generation == generation) deliver();
    });
}

void DeliverDefaults() {
    const auto& file = Shared().options.defaultsFile;
    // No path, an unreadable file and a payload the parser refuses all lead to the same failure
    // below.
    const auto text = file.empty() ? std::nullopt : ReadFile(file);
    auto values = text ? RemoteConfigPayload::Parse(*text) : std::nullopt;
    if (!values) {
        engine::Log::Warning("remote configuration: the packaged defaults could not be read");
        Fail("defaults unreadable");
        return;
    }
    Succeed(std::move(*values), "defaults");
}

void OnResponse(const engine::net::HttpResponse& response) {
    if (!response.ok()) {
        // A transport error names the reason; without one the status does, as in "status 404".
        const std::string reason = response.error != engine::net::HttpError::None
                                       ? engine::net::ToString(response.error)
                                       : fmt::format("status {}", response.status);
        engine::Log::Warning("remote configuration: fetch failed ({})", reason);
        Fail(reason);
        return;
    }
    auto values = RemoteConfigPayload::Parse(response.body);
    if (!values) {
        engine::Log::Warning("remote configuration: the answer is not a JSON object of values");
        Fail("payload");
        return;
    }
    // Must come before Succeed, which moves the map away.
    WriteCache(*values);
    Succeed(std::move(*values), "network");
}

void FetchFromNetwork() {
    State& s = Shared();
    ++s.networkRequests;
    auto request = engine::net::HttpRequest::Get(s.options.url);
    request.headers.emplace_back("Accept", "application/json");
    request.timeout = RemoteConfigBridge::kRequestTimeout;
    request.maxBodyBytes = RemoteConfigPayload::kMaxBodyBytes;
    // The reply does not pass through Later, so it needs its own generation check.
    const std::uint64_t generation = s.generation;
    engine::net::HttpClient::Shared().Send(std::move(request), [generation](engine::net::HttpResponse response) {
        if (Shared().generation == generation) OnResponse(response);
    });
}

}  // namespace

void RemoteConfigBridge::Configure(Options options) { Shared().options = std::move(options); }

const RemoteConfigBridge::Options& RemoteConfigBridge::Configuration() { return Shared().options; }

RemoteConfigBridge& RemoteConfigBridge::getInstance() {
    static RemoteConfigBridge instance;
    return instance;
}

void RemoteConfigBridge::setListener(std::shared_ptr<RemoteConfigListener> listener) {
    Shared().listener = listener;
    EventLog::Record(kStandIn, "setListener", {{"set", listener != nullptr}});
}

void RemoteConfigBridge::initialize(int minimumFetchIntervalSeconds) {
    State& s = Shared();
    s.minimumFetchInterval = minimumFetchIntervalSeconds;
    EventLog::Record(kStandIn, "initialize",
                     {{"minimumFetchInterval", minimumFetchIntervalSeconds}, {"addressSet", !s.options.url.empty()}});
    Later([] {
        Shared().initialized = true;
        EventLog::Record(kStandIn, "OnInitializeSucceeded");
        if (auto listener = Listener()) listener->OnInitializeSucceeded();
    });
}

void RemoteConfigBridge::fetch() {
    State& s = Shared();
    EventLog::Record(kStandIn, "fetch", {{"joinsPendingFetch", s.fetchPending}});
    if (s.fetchPending) return;  // the pending answer serves this call too
    // Set before the branches below, since each of them ends in Succeed or Fail and so clears it
    // again.
    s.fetchPending = true;
    if (!s.initialized) {
        Later([] { Fail("not initialized"); });
        return;
    }
    if (s.options.url.empty()) {
        Later(DeliverDefaults);
        return;
    }
    if (auto cached = FreshCache()) {
        // Mutable, so that the captured map can be moved into Succeed instead of copied.
        Later([values = std::move(*cached)]() mutable { Succeed(std::move(values), "cache"); });
        return;
    }
    FetchFromNetwork();
}

// The entries are copies, so a later fetch does not change a list already handed out.
std::vector<RemoteConfigEntry> RemoteConfigBridge::getRemoteConfigs() const {
    std::vector<RemoteConfigEntry> list;
    list.reserve(Shared().values.size());
    for (const auto& [key, value] : Shared().values) list.push_back({key, value});
    return list;
}

std::size_t RemoteConfigBridge::NetworkRequests() { return Shared().networkRequests; }

}  // namespace platform
