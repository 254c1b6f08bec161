/*
 * Drives the attribution SDK through its public calls on a simulated clock and compares what a
 * recording listener hears with a scripted answer. A test sets a script, hands over the listener
 * with initSDK, asks with startSDK and then steps the world, because answers arrive through the
 * main-thread queue and not from the call itself. The SDK, the event log and the queue are
 * process-wide, so ProcessState::ResetAll marks the border between two runs and must come before
 * the script is set. The last test covers the text-to-map conversion and the installation id,
 * which need no clock.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <fstream>
#include <memory>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "platform/AttributionSdk.h"
#include "platform/EventLog.h"
#include "tests/support/TempDir.h"

namespace {

using platform::AttributionSdk;

// Turns each callback into one line of text, so that a single vector comparison checks which
// callback came, with what payload, in what order and how often.
struct Recorder : platform::IAttributionConversionListener {
    std::vector<std::string> calls;
    void onConversionDataSuccess(const std::string& d) override { calls.push_back("success " + d); }
    void onConversionDataFail(const std::string& e) override { calls.push_back("fail " + e); }
    void onAppOpenAttribution(const std::string& d) override { calls.push_back("open " + d); }
    void onAppOpenAttributionFailure(const std::string& e) override { calls.push_back("open-fail " + e); }
};

// A world on a virtual clock whose frames drain the platform's main-thread queue.
class Attribution : public ::testing::Test {
protected:
    // The settings go to memory so that a test neither reads nor changes what is stored on the
    // machine.
    void SetUp() override {
        engine::ProcessState::ResetAll();
        engine::Settings::UseInMemory();
    }
    // The world goes first, while the process-wide state it was running with is still in place;
    // the reset then clears what the test left for the next one.
    void TearDown() override {
        world_.reset();
        engine::ProcessState::ResetAll();
    }
    // Steps whole frames of 1/60 s, so no real time is spent waiting. The product is rounded
    // because 1.9 * 60 may fall just under 114 in floating point, and truncation would then lose a
    // frame.
    void Seconds(double s) {
        for (long i = 0; i < std::lround(s * 60); ++i) {
            world_->Step(1.0 / 60);
            engine::MainThreadQueue::Drain();
        }
    }
    // Built with the fixture object and therefore before SetUp runs its reset; one world serves
    // all the rows of a table test.
    std::unique_ptr<engine::World> world_ = std::make_unique<engine::World>();
};

TEST_F(Attribution, AttributionAnswersAfterItsDelayAndNeverInsideTheCall) {
    testing_support::TempDir dir{"tp-attribution"};
    std::ofstream(dir / "conversion.json") << R"({"af_status":"Non-organic","media_source":"file_net"})";
    struct Case {
        const char* name;
        AttributionSdk::Script script;
        std::vector<std::string> expected;  // after 3 s
    };
    // Each script that answers does so at 2 s, between the two checks at 1.9 s and 3 s. The row
    // for the absent file asks for Success and still expects a failure callback, so the outcome
    // alone does not decide which callback comes.
    const Case cases[] = {
        {"scripted data",
         {.outcome = AttributionSdk::Outcome::Success,
          .conversionData = R"({"af_status":"Organic"})",
          .delaySeconds = 2},
         {R"(success {"af_status":"Organic"})"}},
        {"data from a file",
         {.outcome = AttributionSdk::Outcome::Success, .file = dir / "conversion.json", .delaySeconds = 2},
         {R"(success {"af_status":"Non-organic","media_source":"file_net"})"}},
        {"an unreadable file is a failure",
         {.outcome = AttributionSdk::Outcome::Success, .file = dir / "absent.json", .delaySeconds = 2},
         {"fail conversion data file could not be read"}},
        {"scripted failure",
         {.outcome = AttributionSdk::Outcome::Fail, .delaySeconds = 2},
         {"fail conversion data unavailable"}},
        {"no answer at all", {.outcome = AttributionSdk::Outcome::None}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each row its own run, so that neither the script nor the logged events of the row
        // before can reach this one.
        engine::ProcessState::ResetAll();
        auto listener = std::make_shared<Recorder>();
        AttributionSdk::SetScript(c.script);
        AttributionSdk::initSDK("dev-key-secret", "app-id-secret", listener);
        AttributionSdk::startSDK();
        AttributionSdk::startSDK();  // a second start asks nothing more
        EXPECT_TRUE(listener->calls.empty()) << "answered inside the call";
        // 1.9 s is 114 frames, still short of the 2 s delay. The 1.1 s below add 66 more and bring
        // the total to 180 frames, or 3 s.
        Seconds(1.9);
        EXPECT_TRUE(listener->calls.empty()) << "answered before the delay";
        Seconds(1.1);
        EXPECT_EQ(listener->calls, c.expected);
        // Both the key and the app id passed to initSDK contain the word searched for, so one
        // search over each logged line shows that neither was recorded.
        for (const auto& e : platform::EventLog::Events()) {
            EXPECT_EQ(e.ToJsonLine().find("secret"), std::string::npos) << e.ToJsonLine();
        }
    }
}

TEST_F(Attribution, AttributionSkipsAListenerThatHasGoneAndAnswersNothingFromAnEarlierRun) {
    auto listener = std::make_shared<Recorder>();
    AttributionSdk::SetScript({.outcome = AttributionSdk::Outcome::Success, .conversionData = "{}", .delaySeconds = 1});
    AttributionSdk::initSDK("k", "a", listener);
    AttributionSdk::startSDK();
    // Drops the test's own reference while the answer is still a second away. The expected count
    // of zero holds only if the SDK does not keep the listener alive itself.
    listener.reset();
    Seconds(2);
    EXPECT_EQ(AttributionSdk::AnswersDelivered(), 0u);

    auto next = std::make_shared<Recorder>();
    AttributionSdk::SetScript({.outcome = AttributionSdk::Outcome::Success, .conversionData = "{}", .delaySeconds = 1});
    AttributionSdk::initSDK("k", "a", next);
    AttributionSdk::startSDK();
    engine::ProcessState::ResetAll();  // the run ends before the answer
    // Registers the still living listener in the new run without starting. A late answer from the
    // ended run would thus have someone to reach, and silence shows that the answer was dropped
    // and not merely undeliverable.
    AttributionSdk::initSDK("k", "a", next);
    Seconds(2);
    EXPECT_TRUE(next->calls.empty());
}

TEST_F(Attribution, ConversionTextsReadAsTextMaps) {
    // Strings lose their quotes, while numbers, booleans and nested objects become their JSON
    // text, so 3 turns into "3". The map sorts by key, so the order in the input does not matter.
    EXPECT_EQ(AttributionSdk::ConversionDataToMap(R"({"a":"x","n":3,"b":true,"o":{"k":1}})"),
              (std::map<std::string, std::string>{{"a", "x"}, {"b", "true"}, {"n", "3"}, {"o", R"({"k":1})"}}));
    // Valid JSON that is not an object is refused in the same way as text that does not parse.
    EXPECT_THROW(AttributionSdk::ConversionDataToMap("[1]"), std::invalid_argument);
    EXPECT_THROW(AttributionSdk::ConversionDataToMap("{broken"), std::invalid_argument);
    const std::string id = AttributionSdk::getAppsFlyerId();
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(AttributionSdk::getAppsFlyerId(), id) << "one id per installation";
}

}  // namespace
