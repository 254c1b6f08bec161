// The analytics library stand-in: typed events in the event log, one app instance id per
// installation answered later on the main thread, and the collector that gets events only while
// the consent is not withheld. Identifiers never reach the event log.
#include "platform/AnalyticsBridge.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SettingsStore.h"
#include "engine/net/HttpClient.h"
#include "platform/EventLog.h"
#include "tests/support/HttpTestServer.h"

namespace {

using platform::AnalyticsBridge;
using platform::AnalyticsBundle;
using platform::EventLog;

// Keeps each answer in order of arrival, so a test can tell no answer from a repeated one and
// compare the ids of two requests.
class IdListener final : public platform::AnalyticsListener {
public:
    void AppInstanceIdReceived(const std::string& appInstanceId) override { ids.push_back(appInstanceId); }
    std::vector<std::string> ids;
};

// The bridge, the event log and the main thread queue are shared by the whole process, so each
// test starts from a reset. Settings in memory make it a new installation that leaves nothing on
// disk.
class AnalyticsBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ProcessState::ResetAll();
        engine::Settings::UseInMemory();
    }
    void TearDown() override {
        // An answer still queued is dropped here, so that it cannot run in the middle of a later
        // test.
        engine::MainThreadQueue::Clear();
        engine::ProcessState::ResetAll();
        engine::Settings::Close();
    }
};

TEST_F(AnalyticsBridgeTest, EventsAreRecordedWithTheirParametersTypes) {
    AnalyticsBridge::logEvent("First_Load");
    // The values are picked to expose a lost type: 5'000'000'000 does not fit in 32 bits, and 0.5
    // is exact as a float, so it still equals the double 0.5 in the JSON. "count" is put twice,
    // and the later 6 replaces the 5.
    AnalyticsBridge::logEvent("ad_impression", AnalyticsBundle()
                                                   .putString("ad_platform", "AppLovin")
                                                   .putBoolean("first", true)
                                                   .putInt("count", 5)
                                                   .putLong("total", 5'000'000'000LL)
                                                   .putFloat("ratio", 0.5f)
                                                   .putDouble("value", 0.0125)
                                                   .putInt("count", 6));
    const auto events = EventLog::EventsOf(AnalyticsBridge::kStandIn, "logEvent");
    ASSERT_EQ(events.size(), 2u);
    // Compares the whole object, so an event logged without a bundle must carry no "parameters" or
    // "types" key at all.
    EXPECT_EQ(events[0].details, (nlohmann::json{{"name", "First_Load"}}));
    const nlohmann::json& d = events[1].details;
    EXPECT_EQ(d["name"], "ad_impression");
    EXPECT_EQ(d["parameters"], (nlohmann::json{{"ad_platform", "AppLovin"},
                                               {"first", true},
                                               {"count", 6},
                                               {"total", 5'000'000'000LL},
                                               {"ratio", 0.5},
                                               {"value", 0.0125}}));
    // The types are recorded beside the values because a JSON number alone does not tell an int
    // from a long or a float from a double.
    EXPECT_EQ(d["types"], (nlohmann::json{{"ad_platform", "string"},
                                          {"first", "boolean"},
                                          {"count", "int"},
                                          {"total", "long"},
                                          {"ratio", "float"},
                                          {"value", "double"}}));
}

TEST_F(AnalyticsBridgeTest, OneAppInstanceIdPerInstallationAnsweredLaterAndNeverRecorded) {
    auto listener = std::make_shared<IdListener>();
    AnalyticsBridge::getInstance().setListener(listener);
    AnalyticsBridge::getInstance().getAppInstanceId();
    EXPECT_TRUE(listener->ids.empty()) << "answered inside the call";
    // The test thread plays the main loop here: the answer waits in the queue until it is drained.
    engine::MainThreadQueue::Drain();
    ASSERT_EQ(listener->ids.size(), 1u);
    const std::string id = listener->ids[0];
    // regex_match has to match the whole string, so the id is exactly 32 lowercase hex digits with
    // nothing around them.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;

    // The same installation (settings kept) in a later run: the same id.
    engine::MainThreadQueue::Clear();
    AnalyticsBridge::getInstance().setListener(listener);
    AnalyticsBridge::getInstance().getAppInstanceId();
    engine::MainThreadQueue::Drain();
    // The listener kept its first answer, so the second request makes two entries, and equal
    // entries mean the id came from the stored settings.
    ASSERT_EQ(listener->ids.size(), 2u);
    EXPECT_EQ(listener->ids[1], id);

    // A new installation: another id.
    engine::Settings::UseInMemory();
    // A fresh store holds no id, so another one is made. This call returns it directly, without
    // listener or queue.
    EXPECT_NE(AnalyticsBridge::InstallationAppInstanceId(), id);

    AnalyticsBridge::setUserId("player-42");
    for (const auto& e : EventLog::EventsOf(AnalyticsBridge::kStandIn)) {
        EXPECT_EQ(e.ToJsonLine().find(id), std::string::npos) << e.ToJsonLine();
        EXPECT_EQ(e.ToJsonLine().find("player-42"), std::string::npos) << e.ToJsonLine();
    }
}

TEST_F(AnalyticsBridgeTest, AReleasedListenerHearsNothing) {
    auto listener = std::make_shared<IdListener>();
    AnalyticsBridge::getInstance().setListener(listener);
    AnalyticsBridge::getInstance().getAppInstanceId();
    // Taken before the reset, while the request is still waiting. That it has expired after the
    // drain shows that neither the bridge nor the queue keeps a listener alive; its owner has to
    // hold it for as long as it wants answers.
    std::weak_ptr<IdListener> weak = listener;
    listener.reset();
    engine::MainThreadQueue::Drain();
    EXPECT_TRUE(weak.expired());
    const auto answers = EventLog::EventsOf(AnalyticsBridge::kStandIn, "AppInstanceIdReceived");
    ASSERT_EQ(answers.size(), 1u);
    // The answer is logged even though nobody was there to hear it, and the flag says so.
    EXPECT_EQ(answers[0].details["listener"], false);
}

TEST_F(AnalyticsBridgeTest, ConsentUserIdAndPropertiesAreRecorded) {
    AnalyticsBridge::setConsent(false);
    AnalyticsBridge::setUserId("");
    AnalyticsBridge::setUserProperty("ad_network", "organic");
    const auto events = EventLog::EventsOf(AnalyticsBridge::kStandIn);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].call, "setConsent");
    EXPECT_EQ(events[0].details["granted"], false);
    // An empty user id counts as clearing it, so "set" is false. The entry says only whether an id
    // is set, in keeping with the rule that the id itself stays out of the log.
    EXPECT_EQ(events[1].details["set"], false);
    EXPECT_EQ(events[2].details, (nlohmann::json{{"name", "ad_network"}, {"value", "organic"}}));
}

TEST_F(AnalyticsBridgeTest, TheCollectorGetsEventsUnlessTheConsentIsWithheld) {
    testing_support::HttpTestServer server;
    server.Route("/collect", testing_support::HttpReply::Text("", 204));
    // Has to come before the first logEvent, which would otherwise have no address to post to.
    AnalyticsBridge::Configure({.collectorUrl = server.Url("/collect")});

    // No consent has been given or refused yet, and the event is still posted: only an explicit
    // refusal holds events back.
    AnalyticsBridge::logEvent("Level_Played", AnalyticsBundle().putString("State_", "Start"));
    // The post runs in the background, so the test waits for it to arrive, for at most 10 seconds.
    ASSERT_TRUE(server.WaitForRequests(1, std::chrono::seconds(10)));
    const auto posted = server.RequestsTo("/collect");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].method, "POST");
    EXPECT_EQ(posted[0].Header("Content-Type"), "application/json");
    const auto body = nlohmann::json::parse(posted[0].body);
    EXPECT_EQ(body["name"], "Level_Played");
    EXPECT_EQ(body["parameters"], (nlohmann::json{{"State_", "Start"}}));
    EXPECT_EQ(body["app_instance_id"], AnalyticsBridge::InstallationAppInstanceId());

    AnalyticsBridge::setConsent(false);
    AnalyticsBridge::logEvent("withheld");
    AnalyticsBridge::setConsent(true);
    AnalyticsBridge::logEvent("granted");
    // The number is the total since the server started: the first post plus "granted".
    ASSERT_TRUE(server.WaitForRequests(2, std::chrono::seconds(10)));
    EXPECT_EQ(AnalyticsBridge::CollectorPosts(), 2u);
    // The second request being "granted" shows that the withheld event was dropped and not kept
    // back to be sent once consent returned. The log still has all three events, as recording does
    // not depend on consent.
    EXPECT_EQ(nlohmann::json::parse(server.RequestsTo("/collect")[1].body)["name"], "granted");
    EXPECT_EQ(EventLog::EventsOf(AnalyticsBridge::kStandIn, "logEvent").size(), 3u) << "all recorded locally";
}

// Relies on the reset in SetUp() to forget the collector another test may have configured in the
// same process.
TEST_F(AnalyticsBridgeTest, WithoutACollectorNothingIsSent) {
    AnalyticsBridge::logEvent("ad");
    EXPECT_EQ(AnalyticsBridge::CollectorPosts(), 0u);
    // An empty client queue rules out a request that was started but not yet counted as a post.
    EXPECT_EQ(engine::net::HttpClient::Shared().Pending(), 0u);
}

}  // namespace
