// The remote-configuration bridge stand-in: the payload rules, the packaged defaults (only when no
// address is set), fetching over HTTP with the disk cache and the minimum fetch interval, and
// answers that never come inside the call that asked.
#include "platform/RemoteConfigBridge.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SettingsStore.h"
#include "platform/EventLog.h"
#include "platform/RemoteConfigPayload.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempDir.h"

namespace {

using platform::RemoteConfigBridge;
using platform::RemoteConfigMap;
using platform::RemoteConfigPayload;
using testing_support::HttpReply;
using testing_support::HttpTestServer;

// ---- payload ---------------------------------------------------------------------------------

TEST(RemoteConfigPayloadTest, ScalarsBecomeTextAndEverythingElseIsSkipped) {
    // Numbers keep the spelling of the payload: 2.50 does not become 2.5, nor 1e3 1000, and the
    // big value, 2^64 - 1, would lose digits as a double. Null, lists and objects are left out
    // without failing the parse, and keys inside a nested object do not rise to the top level. Of
    // a repeated key, the last value wins.
    const auto values = RemoteConfigPayload::Parse(R"({
        "text": "x y", "empty": "", "int": 30, "negative": -5, "big": 18446744073709551615,
        "decimal": 2.50, "exponent": 1e3, "yes": true, "no": false,
        "nothing": null, "list": [1, 2], "object": {"USE_ALT_CAMERA": "false", "deep": [[{}]]},
        "twice": "first", "twice": "last"
    })");
    // Stops here when parsing failed, since the comparison below dereferences the optional.
    ASSERT_TRUE(values);
    const RemoteConfigMap expected{
        {"text", "x y"},     {"empty", ""},       {"int", "30"},   {"negative", "-5"}, {"big", "18446744073709551615"},
        {"decimal", "2.50"}, {"exponent", "1e3"}, {"yes", "true"}, {"no", "false"},    {"twice", "last"}};
    EXPECT_EQ(*values, expected);
}

TEST(RemoteConfigPayloadTest, RefusesWhatIsNotOneObjectWithinTheCap) {
    // The filler is exactly as long as the cap. "{}" plus substr(2) gives 2 + (cap - 2) = cap
    // bytes, and substr(1) gives cap + 1, so the two padded cases sit on either side of the limit.
    const std::string filler(RemoteConfigPayload::kMaxBodyBytes, ' ');
    // The refused bodies are not all broken syntax: 1e400 is well-formed JSON but beyond the range
    // of a double, which ends near 1.8e308, and the byte 0xff cannot occur in UTF-8.
    const struct {
        const char* name;
        std::string body;
        bool accepted;
    } cases[] = {
        {"empty object", "{}", true},
        {"object padded to the cap", "{}" + filler.substr(2), true},
        {"one byte over the cap", "{}" + filler.substr(1), false},
        {"empty body", "", false},
        {"array root", R"([{"a": "b"}])", false},
        {"string root", R"("a")", false},
        {"number root", "42", false},
        {"null root", "null", false},
        {"truncated", R"({"a": "b")", false},
        {"trailing text", R"({"a": "b"} x)", false},
        {"two objects", R"({"a": "b"}{"c": "d"})", false},
        {"number out of range", R"({"a": 1e400})", false},
        {"invalid utf-8", "{\"a\": \"\xff\"}", false},
        {"html error page", "<html>Bad gateway</html>", false},
    };
    for (const auto& c : cases) EXPECT_EQ(RemoteConfigPayload::Parse(c.body).has_value(), c.accepted) << c.name;
}

// ---- bridge ----------------------------------------------------------------------------------

class Listener final : public platform::RemoteConfigListener {
public:
    void OnInitializeSucceeded() override { ++initialized; }
    void OnFetchSucceeded() override { ++succeeded; }
    void OnFetchFailed() override { ++failed; }
    // Counters rather than flags, so a repeated answer shows. They are plain ints because the
    // callbacks run in Drain, on the thread that reads them.
    int initialized = 0, succeeded = 0, failed = 0;
};

class RemoteConfigBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ProcessState::ResetAll();
        engine::Settings::UseInMemory();
        defaults_ = dir_ / "remote_defaults.json";
        // The "cache" folder is not created here, so the bridge has to make it before it can save.
        cache_ = dir_ / "cache" / "remote_config.json";
        // Neither value is a string, so the defaults also have to pass through the payload's
        // conversion to text.
        WriteFile(defaults_, R"({"USE_ALT_CAMERA": true, "RATEME_FIRST_SHOW": 3})");
    }
    void TearDown() override {
        engine::MainThreadQueue::Clear();
        engine::ProcessState::ResetAll();
        engine::Settings::Close();
    }

    static void WriteFile(const std::filesystem::path& file, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the whole text is in the
        // file when the function returns. Old content is replaced.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }

    // Starts the bridge against `url` (empty: the defaults) with the test's clock.
    void Start(std::string url, int minimumFetchInterval = 3600) {
        // The clock reads now_ at each call, so a test moves time by assigning now_, even after
        // Start.
        RemoteConfigBridge::Configure(
            {.url = std::move(url), .cacheFile = cache_, .defaultsFile = defaults_, .clock = [this] { return now_; }});
        bridge().setListener(listener_);
        bridge().initialize(minimumFetchInterval);
        EXPECT_EQ(listener_->initialized, 0) << "answered inside initialize";
        engine::MainThreadQueue::Drain();
        ASSERT_EQ(listener_->initialized, 1);
    }

    // Fetches and waits for the answer (HTTP answers come from the client's worker).
    void FetchAndWait() {
        // Counting from the current total lets a test fetch several times with the same listener.
        const int before = listener_->succeeded + listener_->failed;
        bridge().fetch();
        EXPECT_EQ(listener_->succeeded + listener_->failed, before) << "answered inside fetch";
        // The deadline uses real time, not now_, which stands still while the worker is busy. It
        // keeps a lost answer from hanging the test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (listener_->succeeded + listener_->failed == before && std::chrono::steady_clock::now() < deadline) {
            // The worker's answer only reaches the listener through the queue, so the wait has to
            // keep draining it; sleeping alone would never see the count change.
            engine::MainThreadQueue::Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Exactly one more: this fails on a timeout and also when one Drain delivered two answers.
        ASSERT_EQ(listener_->succeeded + listener_->failed, before + 1) << "no answer";
    }

    static RemoteConfigMap Values() {
        RemoteConfigMap values;
        for (const auto& e : bridge().getRemoteConfigs()) values[e.key] = e.value;
        return values;
    }
    static RemoteConfigBridge& bridge() { return RemoteConfigBridge::getInstance(); }

    testing_support::TempDir dir_{"tp-remote-config"};
    std::filesystem::path defaults_, cache_;
    // The tests use only distances from this start value, such as 3599 seconds later.
    double now_ = 1'700'000'000;
    std::shared_ptr<Listener> listener_ = std::make_shared<Listener>();
};

TEST_F(RemoteConfigBridgeTest, WithoutAddressThePackagedDefaultsAreASuccessfulFetch) {
    Start("");
    FetchAndWait();
    EXPECT_EQ(listener_->succeeded, 1);
    EXPECT_EQ(Values(), (RemoteConfigMap{{"RATEME_FIRST_SHOW", "3"}, {"USE_ALT_CAMERA", "true"}}));
    EXPECT_EQ(RemoteConfigBridge::NetworkRequests(), 0u);
}

TEST_F(RemoteConfigBridgeTest, WithoutAddressBrokenDefaultsAreAFailedFetch) {
    // Well-formed JSON with the wrong root, so the defaults are held to the same one-object rule
    // as a fetched body.
    WriteFile(defaults_, "[]");
    Start("");
    FetchAndWait();
    EXPECT_EQ(listener_->failed, 1);
    EXPECT_TRUE(Values().empty());
}

TEST_F(RemoteConfigBridgeTest, FetchesOverHttpAndLaterFetchesReplaceTheValues) {
    HttpTestServer server;
    server.Route("/remote-config", HttpReply::Json(R"({"USE_ALT_CAMERA": "False", "USE_PARKING_GUIDE": true})"));
    // With an interval of 0 the second fetch goes to the server although now_ has not moved; with
    // the default 3600 the cache would answer it.
    Start(server.Url("/remote-config"), /*minimumFetchInterval=*/0);
    FetchAndWait();
    // A JSON string keeps its case, "False", while the boolean true becomes the text "true".
    EXPECT_EQ(Values(), (RemoteConfigMap{{"USE_ALT_CAMERA", "False"}, {"USE_PARKING_GUIDE", "true"}}));
    ASSERT_EQ(server.RequestsTo("/remote-config").size(), 1u);
    EXPECT_EQ(server.RequestsTo("/remote-config")[0].method, "GET");

    server.Route("/remote-config", HttpReply::Json(R"({"USE_ALT_CAMERA": "true"})"));
    FetchAndWait();
    EXPECT_EQ(listener_->succeeded, 2);
    // USE_PARKING_GUIDE is gone: a fetch replaces the whole set and does not merge into the
    // earlier one.
    EXPECT_EQ(Values(), (RemoteConfigMap{{"USE_ALT_CAMERA", "true"}}));
}

TEST_F(RemoteConfigBridgeTest, WithAnAddressFailuresAreReportedAndNoDefaultsApply) {
    HttpTestServer server;
    // The server error carries a valid object, so the status alone must fail it. The first and
    // last cases never reach the /config route, so their reply is only a filler.
    const struct {
        const char* name;
        std::string url;
        HttpReply reply;
    } cases[] = {
        {"not found", server.Url("/missing"), HttpReply::Text("")},
        {"server error", server.Url("/config"), HttpReply::Json(R"({"a": "1"})", 500)},
        {"root not an object", server.Url("/config"), HttpReply::Json(R"(["USE_ALT_CAMERA"])")},
        {"not json", server.Url("/config"), HttpReply::Text("maintenance")},
        {"over the size cap", server.Url("/config"), HttpReply::Huge(RemoteConfigPayload::kMaxBodyBytes + 1, false)},
        {"connection refused", "http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedPort()) + "/config",
         HttpReply::Text("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case is a new run with a new listener, as Start requires; the server and the
        // folder are shared.
        engine::ProcessState::ResetAll();
        listener_ = std::make_shared<Listener>();
        server.Route("/config", c.reply);
        Start(c.url, 0);
        FetchAndWait();
        EXPECT_EQ(listener_->failed, 1);
        EXPECT_EQ(listener_->succeeded, 0);
        // The defaults file is present and valid here, so an empty map shows that it is not used
        // as a fallback once an address is set.
        EXPECT_TRUE(Values().empty());
        // A failed fetch must leave no cache, or a later run within the interval could be answered
        // from it.
        EXPECT_FALSE(std::filesystem::exists(cache_));
    }
}

TEST_F(RemoteConfigBridgeTest, TheCacheAnswersWithinTheMinimumFetchInterval) {
    HttpTestServer server;
    server.Route("/remote-config", HttpReply::Json(R"({"USE_ALT_STEERING": "true"})"));
    const std::string url = server.Url("/remote-config");
    Start(url);
    FetchAndWait();
    ASSERT_TRUE(std::filesystem::exists(cache_));
    // The mask leaves out the set-id and sticky bits; what remains must be read and write for the
    // owner alone, 0600.
    EXPECT_EQ(std::filesystem::status(cache_).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // A new run (the cache is on disk) within the interval: no request, the cached values.
    server.Route("/remote-config", HttpReply::Json(R"({"USE_ALT_STEERING": "false"})"));
    // The interval is half open: at 3599 seconds the cache still answers, and at exactly 3600 a
    // request goes out.
    const struct {
        const char* name;
        double secondsLater;
        bool fromNetwork;
    } steps[] = {
        {"just after", 1, false},
        {"one second before the interval ends", 3599, false},
        {"when the interval ends", 3600, true},
    };
    // The offsets count from the first fetch, not from the previous step. If a cached answer
    // renewed the stored time, the last step would be only 1 second old and would wrongly stay off
    // the network.
    double fetchedAt = now_;
    // Starts at 1 for the fetch that filled the cache.
    std::size_t requests = 1;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        engine::ProcessState::ResetAll();
        listener_ = std::make_shared<Listener>();
        now_ = fetchedAt + step.secondsLater;
        Start(url);
        FetchAndWait();
        EXPECT_EQ(listener_->succeeded, 1);
        if (step.fromNetwork) ++requests;
        EXPECT_EQ(server.RequestsTo("/remote-config").size(), requests);
        // The server now says "false" and the cache still "true", so the value tells the source
        // independently of the request count.
        EXPECT_EQ(Values().at("USE_ALT_STEERING"), step.fromNetwork ? "false" : "true");
    }
}

TEST_F(RemoteConfigBridgeTest, TheCacheIsNotUsedForAnotherAddressABackwardClockOrWhenCorrupt) {
    HttpTestServer server;
    server.Route("/a", HttpReply::Json(R"({"k": "a"})"));
    server.Route("/b", HttpReply::Json(R"({"k": "b"})"));
    Start(server.Url("/a"));
    FetchAndWait();

    // Both 10-second cases lie well within the 3600 seconds, so age alone would let the cache
    // answer. The clock that went back gives an age of -10, which a bare "less than 3600" test
    // would accept.
    const struct {
        const char* name;
        std::string path;
        double clockShift;
        bool corrupt;
    } cases[] = {
        {"another address", "/b", 10, false},
        {"clock went back", "/a", -10, false},
        {"corrupt cache", "/a", 10, true},
    };
    const double fetchedAt = now_;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ProcessState::ResetAll();
        // Cut off in the middle of an object. The fetch must still succeed, so an unreadable cache
        // counts as none and not as a failure.
        if (c.corrupt) WriteFile(cache_, "{\"format\": 1, \"values\": ");
        listener_ = std::make_shared<Listener>();
        now_ = fetchedAt + c.clockShift;
        // The server keeps counting across the cases and the restoring fetches, so only the
        // difference is checked.
        const std::size_t before = server.RequestsTo(c.path).size();
        Start(server.Url(c.path));
        FetchAndWait();
        EXPECT_EQ(listener_->succeeded, 1);
        EXPECT_EQ(server.RequestsTo(c.path).size(), before + 1);
        // Each route answers with its own letter, so dropping the slash from "/b" gives the
        // expected value "b".
        EXPECT_EQ(Values().at("k"), c.path.substr(1));
        // Put the first address's fresh cache back for the next case.
        engine::ProcessState::ResetAll();
        listener_ = std::make_shared<Listener>();
        now_ = fetchedAt;
        // Interval 0 forces a real request, which rewrites the cache for /a at fetchedAt. Without
        // it the next case would find the address or time left by this one.
        Start(server.Url("/a"), 0);
        FetchAndWait();
    }
}

TEST_F(RemoteConfigBridgeTest, AFetchWhileOneIsUnderWayJoinsIt) {
    HttpTestServer server;
    server.Route("/remote-config", [](const auto&) {
        auto reply = HttpReply::Json(R"({"k": "v"})");
        // The delay keeps the first request under way while the second fetch is made.
        reply.delay = std::chrono::milliseconds(100);
        return reply;
    });
    Start(server.Url("/remote-config"), 0);
    bridge().fetch();
    // This makes the second fetch. The listener had no answer before it and must have exactly one
    // after it, so both calls share a single answer.
    FetchAndWait();
    EXPECT_EQ(listener_->succeeded, 1);
    EXPECT_EQ(server.RequestsTo("/remote-config").size(), 1u);
}

TEST_F(RemoteConfigBridgeTest, NeitherTheAddressNorKeysNorValuesAreRecorded) {
    HttpTestServer server;
    server.Route("/remote-config", HttpReply::Json(R"({"SECRET_KEY_NAME": "secret-value"})"));
    // The route is registered without the query, which still matches, so the token is part of the
    // address but the fetch succeeds.
    Start(server.Url("/remote-config?token=abc123"), 0);
    FetchAndWait();
    ASSERT_EQ(listener_->succeeded, 1);
    const auto events = platform::EventLog::EventsOf(RemoteConfigBridge::kStandIn);
    // Without at least one event the loop below would check nothing and pass.
    ASSERT_FALSE(events.empty());
    for (const auto& e : events) {
        const std::string line = e.ToJsonLine();
        // One sample each of the host, the query, a key and a value.
        for (const char* secret : {"127.0.0.1", "abc123", "SECRET_KEY_NAME", "secret-value"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
    const auto fetched = platform::EventLog::EventsOf(RemoteConfigBridge::kStandIn, "OnFetchSucceeded");
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(fetched[0].details["source"], "network");
    // The event holds the number of values, here the one key of the payload, in place of their
    // names or contents.
    EXPECT_EQ(fetched[0].details["values"], 1);
}

}  // namespace
