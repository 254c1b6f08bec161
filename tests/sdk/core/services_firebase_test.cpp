// The analytics and crash-reporting services over their platform stand-ins: typed parameters,
// once-only events, the analytics consent followed as it is answered (also later), the app
// instance id stored when the library reports it, and crash-reporting calls passed through.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SettingsStore.h"
#include "framework/host/Core.h"
#include "framework/privacy/IConsentService.h"
#include "platform/AnalyticsBridge.h"
#include "platform/CrashReportingSdk.h"
#include "platform/EventLog.h"
#include "sdk/core/AndroidFirebaseService.h"
#include "sdk/core/CrashlyticsService.h"
#include "tests/sdk/core/StartupFixture.h"
#include "tests/support/TempDir.h"

namespace {

using Talvex::Firebase::AnalyticsParameters;
using Talvex::Firebase::IFirebaseService;
using Talvex::Firebase::Android::AndroidFirebaseService;
using Talvex::Firebase::Android::CrashlyticsService;
using Talvex::Privacy::ConsentStatus;
using Talvex::Privacy::ConsentType;

using ScriptedConsent = startup_test::FakeConsent;

// Builds a host with the real analytics service and, if asked, a scripted consent service. Results
// are read from the event log of the platform, that is, from what reached the library and not from
// what the service says of itself.
class FirebaseServicesTest : public ::testing::Test {
protected:
    // nullopt leaves the consent service out altogether, while Unknown registers one that has no
    // answer yet. Consent is registered before the services are initialized, so the analytics
    // service can find it when it starts.
    void Boot(std::optional<ConsentStatus> analyticsConsent) {
        core_ = std::make_unique<Talvex::Core>(
            Talvex::HostOptions{.folders = {.data = dir_.path()}, .persistentSettings = false});
        if (analyticsConsent) {
            consent_ = std::make_shared<ScriptedConsent>();
            // An unanswered consent is left out of the map, so it looks just like one that was
            // never asked for.
            if (*analyticsConsent != ConsentStatus::Unknown)
                consent_->statuses[ConsentType::Analytics] = *analyticsConsent;
            core_->services().Register<ScriptedConsent, Talvex::Privacy::IConsentService>(consent_);
        }
        analytics_ = std::make_shared<AndroidFirebaseService>();
        core_->services().Register<AndroidFirebaseService, IFirebaseService>(analytics_);
        core_->InitializeServices();
    }
    // The fixture lets go of its own pointers before the host goes. The consent test also calls
    // this between its runs.
    void TearDown() override {
        analytics_.reset();
        consent_.reset();
        core_.reset();
    }
    // Gives the granted flags in the order in which they were sent, so a test can compare the
    // whole history and not just the last state.
    static std::vector<bool> ConsentsSent() {
        std::vector<bool> sent;
        for (const auto& e : platform::EventLog::EventsOf(platform::AnalyticsBridge::kStandIn, "setConsent"))
            sent.push_back(e.details["granted"].get<bool>());
        return sent;
    }
    static std::vector<platform::PlatformEvent> Events() {
        return platform::EventLog::EventsOf(platform::AnalyticsBridge::kStandIn, "logEvent");
    }

    testing_support::TempDir dir_{"tp-firebase-services"};
    std::unique_ptr<Talvex::Core> core_;
    std::shared_ptr<ScriptedConsent> consent_;
    std::shared_ptr<AndroidFirebaseService> analytics_;
};

TEST_F(FirebaseServicesTest, ParametersReachTheLibraryWithTheirTypes) {
    Boot(ConsentStatus::Granted);
    ASSERT_TRUE(analytics_->IsInitialized()) << "the analytics service starts inside Initialize";
    // The C++ type of each value decides the type that is recorded. 1 << 40 does not fit into 32
    // bits and must arrive as a long, and 0.25f must stay a float while 0.0125 stays a double.
    analytics_->LogEvent("ad_impression", AnalyticsParameters{{"ad_platform", std::string("AppLovin")},
                                                              {"first", true},
                                                              {"count", std::int32_t{3}},
                                                              {"total", std::int64_t{1} << 40},
                                                              {"ratio", 0.25f},
                                                              {"value", 0.0125}});
    analytics_->LogEvent("First_Load");
    const auto events = Events();
    ASSERT_EQ(events.size(), 2u);
    // The types are compared as one object, so a parameter that is missing, added or changed in
    // type fails the test.
    EXPECT_EQ(events[0].details["types"], (nlohmann::json{{"ad_platform", "string"},
                                                          {"count", "int"},
                                                          {"first", "boolean"},
                                                          {"ratio", "float"},
                                                          {"total", "long"},
                                                          {"value", "double"}}));
    EXPECT_EQ(events[0].details["parameters"]["total"], std::int64_t{1} << 40);
    // Without parameters the event carries its name alone, with no empty "parameters" or "types"
    // entry.
    EXPECT_EQ(events[1].details, (nlohmann::json{{"name", "First_Load"}}));
}

TEST_F(FirebaseServicesTest, OnceOnlyEventsAreSentOncePerInstallation) {
    Boot(ConsentStatus::Granted);
    // Stores the mark that a sent event leaves behind, as if an earlier run had sent it. The call
    // for ad_revenue_over_1 below must then send nothing.
    engine::Settings::Get().SetInt(AndroidFirebaseService::TrackedKey("ad_revenue_over_1"), 1);
    analytics_->LogEventOnce("no_tablet");
    analytics_->LogEventOnce("no_tablet");
    analytics_->LogEventOnce("ad_revenue_over_1");
    // Three calls leave one event: the second no_tablet finds the mark set by the first, and
    // ad_revenue_over_1 finds the one stored above.
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].details["name"], "no_tablet");
    // The key is written out in full here, which pins the stored name. If it changed,
    // installations would send their once-only events again.
    EXPECT_EQ(engine::Settings::Get().GetInt("event_no_tablet_tracked", 0), 1);
}

// Each case starts with one consent state, plays its answers in order and compares everything that
// was sent. In "unknown, other types ignored" three answers arrive, but only the last is for
// analytics, so a single false is sent.
TEST_F(FirebaseServicesTest, TheAnalyticsConsentIsPassedOnWhenAnsweredAndAtEveryLaterAnswer) {
    const struct {
        const char* name;
        std::optional<ConsentStatus> atStart;  // nullopt: no consent service
        std::vector<std::pair<ConsentType, ConsentStatus>> answers;
        std::vector<bool> sent;
    } cases[] = {
        {"granted", ConsentStatus::Granted, {}, {true}},
        {"denied", ConsentStatus::Denied, {}, {false}},
        {"unknown, then granted", ConsentStatus::Unknown, {{ConsentType::Analytics, ConsentStatus::Granted}}, {true}},
        {"unknown, other types ignored",
         ConsentStatus::Unknown,
         {{ConsentType::PrivacyPolicy, ConsentStatus::Denied},
          {ConsentType::AdvertisingIdentifier, ConsentStatus::Granted},
          {ConsentType::Analytics, ConsentStatus::Denied}},
         {false}},
        {"granted, withdrawn later",
         ConsentStatus::Granted,
         {{ConsentType::Analytics, ConsentStatus::Denied}},
         {true, false}},
        {"no consent service", std::nullopt, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new host and a new service, since the service reads the consent when
        // it starts.
        TearDown();
        Boot(c.atStart);
        for (const auto& [type, status] : c.answers) consent_->Answer(type, status);
        EXPECT_EQ(ConsentsSent(), c.sent);
    }
    // A released service follows no more answers.
    TearDown();
    Boot(ConsentStatus::Unknown);
    // Releasing the service ends its subscription to the consent, so the answer on the next line
    // has no one to pass it on. The consent was unknown at the start, so nothing was sent before
    // either.
    analytics_->Deinitialize();
    consent_->Answer(ConsentType::Analytics, ConsentStatus::Granted);
    EXPECT_TRUE(ConsentsSent().empty());
}

TEST_F(FirebaseServicesTest, TheAppInstanceIdArrivesLaterAndIsTheInstallationsOwn) {
    Boot(ConsentStatus::Granted);
    EXPECT_EQ(analytics_->AppInstanceId(), "") << "not inside Initialize";
    // The id is delivered by the host's pump. One pass with no time added is enough.
    core_->Pump(0);
    EXPECT_EQ(analytics_->AppInstanceId(), platform::AnalyticsBridge::InstallationAppInstanceId());
    EXPECT_EQ(analytics_->AppInstanceId().size(), 32u);
}

TEST(CrashlyticsServiceTest, CallsPassStraightThroughToTheSdk) {
    // There is no fixture here, so the process-wide event log and SDK state are cleared by hand,
    // before the calls and again at the end for the tests that follow.
    engine::ProcessState::ResetAll();
    CrashlyticsService service;
    // The calls go through the interface, so its overloads decide how each value is typed. A
    // string literal would otherwise turn into a bool more readily than into a std::string.
    Talvex::Firebase::IFirebaseCrashlyticsService& crash = service;
    crash.SetCustomKey("build", "nightly");  // a literal is text, never a bool
    crash.SetCustomKey("level", std::int32_t{4});
    crash.SetCustomKey("muted", false);
    crash.LogMessage("scene loaded");
    crash.SetUserId("user-1234");
    crash.LogException(std::out_of_range("index 9"));
    crash.SetCrashlyticsCollectionEnabled(false);

    const auto events = platform::EventLog::EventsOf(platform::CrashReportingSdk::kStandIn);
    // One event per call, in the order of the calls, which is why the checks below can go by
    // index.
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].details["type"], "string");
    EXPECT_EQ(events[0].details["value"], "nightly");
    EXPECT_EQ(events[1].details["type"], "int");
    EXPECT_EQ(events[2].details["type"], "bool");
    EXPECT_EQ(events[3].details["message"], "scene loaded");
    // The id is passed as "user-1234", and the recorded line must not show its digits.
    EXPECT_EQ(events[4].ToJsonLine().find("1234"), std::string::npos);
    // The event records the class of the exception object and the text of its what().
    EXPECT_EQ(events[5].details["type"], "std::out_of_range");
    EXPECT_EQ(events[5].details["message"], "index 9");
    // Asks the SDK for its state, which shows that the call took effect and was not merely
    // recorded.
    EXPECT_FALSE(platform::CrashReportingSdk::CollectionEnabled());
    engine::ProcessState::ResetAll();
}

}  // namespace
