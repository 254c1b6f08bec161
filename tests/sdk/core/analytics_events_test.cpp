// What the analytics, attribution and game-analytics services are sent.
#include <gtest/gtest.h>

#include "platform/DeviceInfo.h"
#include "platform/GameAnalyticsSdk.h"
#include "platform/SocialSdk.h"
#include "sdk/core/Analytics.h"
#include "sdk/core/AnalyticsManager.h"
#include "sdk/core/AnalyticsTracker.h"
#include "sdk/core/AppsFlyerProvider.h"
#include "tests/sdk/core/StartupFixture.h"
#include "tests/support/HttpTestServer.h"

#include <chrono>
#include <thread>

namespace startup_test {
namespace {

using ::SDKManager::Analytics;
using Talvex::Firebase::AnalyticsParameters;
using Zentari::HyperCasual::AdType;
using Zentari::HyperCasual::AnalyticsManager;
using Zentari::HyperCasual::AnalyticsTracker;
using Zentari::HyperCasual::AppsFlyerProvider;

using AnalyticsEvents = StartupFixture;

// All cases share one Boot and one tracker. The fake's events are cleared between cases, while the
// platform event log keeps growing, so the progression events of the level cases can be checked
// together after the loop.
TEST_F(AnalyticsEvents, EventContents) {
    struct Case {
        const char* name;
        std::function<void(AnalyticsTracker&)> act;
        std::vector<FakeAnalytics::Event> expected;
    };
    // A rewarded display sends two events, the general one and ad_video, in that order. Banners
    // expect an empty list, which checks that neither a display nor a fill reports them.
    const Case cases[] = {
        {"interstitial displayed",
         [](AnalyticsTracker& t) { t.TrackDisplay(AdType::interstitial, "retry"); },
         {{"ad", {{"ad_type", "interstitial"}, {"ad_location", "retry"}}}}},
        {"rewarded displayed",
         [](AnalyticsTracker& t) { t.TrackDisplay(AdType::rewarded, "revive"); },
         {{"ad", {{"ad_type", "rewarded"}, {"ad_location", "revive"}}}, {"ad_video", {{"ad_location", "revive"}}}}},
        {"banner displayed: nothing", [](AnalyticsTracker& t) { t.TrackDisplay(AdType::banner, "bottom"); }, {}},
        {"rewarded filled",
         [](AnalyticsTracker& t) { t.TrackFill(AdType::rewarded); },
         {{"ad_fill", {{"ad_type", "rewarded"}}}}},
        {"banner filled: nothing", [](AnalyticsTracker& t) { t.TrackFill(AdType::banner); }, {}},
        {"level 4 started",
         [](AnalyticsTracker&) {
             // The level is not an argument: the logging call takes it from the Level setting, so
             // the setting must be written first.
             engine::Settings::Get().SetInt("Level", 4);
             AnalyticsManager::LogLevelStartEvent();
         },
         {{"Level_Played", {{"Level_", "4"}, {"State_", "Start"}, {"Controls_", "ARCADE"}}}}},
        {"level 0 complete",
         [](AnalyticsTracker&) {
             engine::Settings::Get().SetInt("Level", 0);
             AnalyticsManager::LogLevelCompleteEvent();
         },
         {{"Level_Played", {{"Level_", "0"}, {"State_", "Complete"}, {"Controls_", "ARCADE"}}}}},
        {"level 2 failed",
         [](AnalyticsTracker&) {
             engine::Settings::Get().SetInt("Level", 2);
             AnalyticsManager::LogLevelFailEvent("NoTime");
         },
         {{"Level_Played",
           {{"Level_", "2"}, {"State_", "Failed"}, {"Controls_", "ARCADE"}, {"FailState_", "NoTime"}}}}},
    };
    Boot();
    Frames(2);  // the analytics service has started
    AnalyticsTracker* tracker = facade()->analyticsTracker();
    ASSERT_NE(tracker, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops what start-up or the previous case recorded, so the sizes and indexes below refer
        // to this case alone.
        analytics_->events.clear();
        c.act(*tracker);
        // Fatal on purpose: the loop indexes the recorded events by the expected count and would
        // read past the end if fewer had arrived.
        ASSERT_EQ(analytics_->events.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(analytics_->events[i].name, c.expected[i].name);
            EXPECT_EQ(analytics_->events[i].parameters, c.expected[i].parameters);
        }
    }
    // The three level cases give one progression event each, in table order, and the advert cases
    // give none. The progression counts levels from one, so stored level 4 appears as Level5 and
    // stored level 2 as Level3, while the analytics parameter keeps the stored number.
    const auto progression = platform::EventLog::EventsOf(platform::GameAnalyticsSdk::kStandIn, "NewProgressionEvent");
    ASSERT_EQ(progression.size(), 3u);
    EXPECT_EQ(progression[0].details["status"], "Start");
    EXPECT_EQ(progression[0].details["progression01"], "World1");
    EXPECT_EQ(progression[0].details["progression02"], "Level5");
    EXPECT_EQ(progression[2].details["status"], "Fail");
    EXPECT_EQ(progression[2].details["progression02"], "Level3");
}

TEST_F(AnalyticsEvents, EventsWithoutParametersAlsoGoToTheSocialNetwork) {
    Boot();
    Frames(3);
    ASSERT_TRUE(platform::SocialSdk::IsInitialized());
    Analytics::TrackEvent("with_parameters", {{"Count", 5}});
    Analytics::TrackEvent("bare");
    const auto social = platform::EventLog::EventsOf(platform::SocialSdk::kStandIn, "LogAppEvent");
    ASSERT_EQ(social.size(), 1u);
    EXPECT_EQ(social[0].details["name"], "bare");
    EXPECT_TRUE(Logged("tracking event: with_parameters Count 5"));
    // A bare event's line has two spaces after the name, where the other line carries its
    // parameter name and value.
    EXPECT_TRUE(Logged("tracking event: bare  "));
}

TEST_F(AnalyticsEvents, EventsWaitForTheServiceWithoutStartingItAgain) {
    // Boot creates a new fake each time, so the flag can only be set in this hook, after the fake
    // exists and before start-up uses it. The start then stays pending until Finish is called.
    Boot({.beforeScene = [this] { analytics_->completeAtOnce = false; }});
    Frames(2);
    // Baseline after start-up, so the comparison below counts only starts caused by tracking.
    const int startsSoFar = analytics_->starts;
    for (int i = 0; i < 3; ++i) Analytics::TrackEvent("early", {{"n", i}});
    // Long enough for several retries, given that 1.1 seconds is enough for delivery once the
    // service is up.
    Seconds(5.5);
    EXPECT_EQ(analytics_->Count("early"), 0);
    EXPECT_EQ(analytics_->starts, startsSoFar) << "retries never start the service again";
    analytics_->Finish();
    Seconds(1.1);
    EXPECT_EQ(analytics_->Count("early"), 3) << "each event once, when the service is up";
    // More time passes to show that a delivered event leaves the queue and is not sent again.
    Seconds(3);
    EXPECT_EQ(analytics_->Count("early"), 3);

    // A service whose start failed could be started again by every retry; each start would add
    // its listeners once more. One request per run, however many events wait.
    Boot({.beforeScene = [this] { analytics_->failStart = true; }});
    Frames(2);
    const int failedStarts = analytics_->starts;
    for (int i = 0; i < 3; ++i) Analytics::TrackEvent("waiting", {{"n", i}});
    Seconds(10);
    // The bound is one extra start for all three waiting events together, not one for each. No
    // extra start at all passes too.
    EXPECT_LE(analytics_->starts, failedStarts + 1);
    EXPECT_EQ(analytics_->Count("waiting"), 0);
}

// analytics_ is null in this run, so the log is the only evidence: the drop message must be there
// and the usual tracking line must not.
TEST_F(AnalyticsEvents, WithoutAnAnalyticsServiceEventsAreDropped) {
    Boot({.analyticsService = false});
    Frames(2);
    Analytics::TrackEvent("lost");
    Seconds(3);
    EXPECT_TRUE(Logged("no analytics service; event dropped: lost"));
    EXPECT_FALSE(Logged("tracking event: lost"));
}

TEST_F(AnalyticsEvents, APhoneReportsItselfOncePerInstallation) {
    struct Case {
        const char* name;
        std::optional<platform::DisplayMetrics> metrics;
        bool reportedBefore;  // a later launch of the same installation
        int expected;
    };
    // Size is the pixel diagonal divided by the density. 1080 by 2340 has a diagonal of about 2577
    // pixels, which at 420 per inch is 6.1 inches; 1600 by 2560 has about 3019, which at 300 is
    // 10.1. Where no size can be worked out, the device counts as a phone and is reported.
    const Case cases[] = {
        {"phone: 6.1 inches", platform::DisplayMetrics{1080, 2340, 420, 420}, false, 1},
        {"phone, a later launch", platform::DisplayMetrics{1080, 2340, 420, 420}, true, 0},
        {"tablet: 10 inches", platform::DisplayMetrics{1600, 2560, 300, 300}, false, 0},
        {"no display metrics: not a tablet", std::nullopt, false, 1},
        {"no density: not a tablet", platform::DisplayMetrics{1600, 2560, 0, 0}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seedSettings_.clear();
        // This setting marks the report as already made. Seeding it stands for a later launch, and
        // the clear above keeps it out of the following cases.
        if (c.reportedBefore) seedSettings_["event_no_tablet_tracked"] = 1;
        Boot({.beforeScene = [&] { platform::DeviceInfo::SetDisplayMetrics(c.metrics); }});
        Frames(2);
        // No frame runs between these answers and the count, so the event must be out by the time
        // the second answer returns.
        consent_->Answer(ConsentType::Analytics, ConsentStatus::Granted);
        consent_->Answer(ConsentType::PrivacyPolicy, ConsentStatus::Granted);
        EXPECT_EQ(analytics_->Count("no_tablet"), c.expected);
    }
}

TEST_F(AnalyticsEvents, ConversionDataSetsTheAdNetwork) {
    struct Case {
        const char* data;
        std::optional<std::string> adNetwork;  // nothing: unchanged
        std::optional<std::string> stored;
        std::optional<std::string> campaign;
    };
    // Only the exact status "Non-organic" together with a media source names a network. Any other
    // status, even the same word in lower case, gives "organic", and so does a missing source.
    // Without a status the network is left alone. The campaign is handled separately and is set
    // even when no status came.
    const Case cases[] = {
        {R"({"af_status":"Non-organic","media_source":"video_net","campaign":"spring"})", "video_net", "video_net",
         "spring"},
        {R"({"af_status":"Non-organic"})", "organic", "organic", std::nullopt},
        {R"({"af_status":"Organic","media_source":"video_net"})", "organic", "organic", std::nullopt},
        {R"({"af_status":"non-organic","media_source":"video_net"})", "organic", "organic", std::nullopt},
        {R"({"campaign":"autumn"})", std::nullopt, std::nullopt, "autumn"},
        {R"(not json)", std::nullopt, std::nullopt, std::nullopt},
        {R"(["af_status"])", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        // A new run for each case, so the properties and the stored ad source start out unset.
        Boot();
        consent_->Answer(ConsentType::Analytics, ConsentStatus::Granted);
        AppsFlyerProvider* provider = facade()->appsFlyer();
        ASSERT_NE(provider, nullptr);
        int received = 0;
        auto sub = provider->ReceivedConversionData.Subscribe([&] { ++received; });
        provider->onConversionDataSuccess(c.data);
        // Listeners are told once and the flag is set for every payload, including those that
        // cannot be parsed, so code waiting for conversion data is not left hanging.
        EXPECT_EQ(received, 1);
        EXPECT_TRUE(provider->HasConversionData);
        // Tells a property that was never set from one that was set, which the "unchanged" cases
        // depend on.
        auto property = [&](const char* name) -> std::optional<std::string> {
            auto it = analytics_->properties.find(name);
            return it == analytics_->properties.end() ? std::nullopt : std::optional(it->second);
        };
        EXPECT_EQ(property("ad_network"), c.adNetwork);
        EXPECT_EQ(property("campaign"), c.campaign);
        // The setting reads as an empty string when nothing was stored, so empty is mapped to "no
        // value" before comparing.
        const std::string stored = engine::Settings::Get().GetString(AppsFlyerProvider::kAdSourceKey);
        EXPECT_EQ(stored.empty() ? std::nullopt : std::optional(stored), c.stored);
        if (!c.adNetwork && !c.campaign) {
            EXPECT_TRUE(Logged("AppsFlyerProvider :: onConversionDataSuccess :: "));
        }
    }
}

TEST_F(AnalyticsEvents, AttributionLogsKeysButNotWhatIdentifiesThePlayer) {
    // Keys come out in alphabetical order whatever their order in the input. Only the status, the
    // campaign and the media source show their values; the click id and install time appear as
    // bare keys.
    EXPECT_EQ(
        AppsFlyerProvider::DescribeForLog(
            R"({"af_status":"Non-organic","media_source":"net","campaign":"c1","af_click_id":"ABC-123","install_time":"2024"})"),
        "{af_click_id, af_status=Non-organic, campaign=c1, install_time, media_source=net}");
    // Text that is not a JSON object is reduced to its length, here 28 characters, so nothing of
    // the link reaches the log.
    EXPECT_EQ(AppsFlyerProvider::DescribeForLog("https://link.example/?uid=42"), "(28 characters)");

    Boot();
    // Set before consent is answered, because the granted answer leads to the id being handed to
    // the attribution SDK as its customer user id.
    analytics_->appInstanceId = "instance-id-777";
    consent_->Answer(ConsentType::Analytics, ConsentStatus::Granted);
    AppsFlyerProvider* provider = facade()->appsFlyer();
    provider->onAppOpenAttribution(R"({"deep_link_value":"secret-user-9","media_source":"net"})");
    provider->onInviteLinkGenerated("https://invite.example/?id=secret-user-9");
    EXPECT_TRUE(Logged("onAppOpenAttribution: {deep_link_value, media_source=net}"));
    // The same marker was passed in the deep link and in the invite link, so this one check covers
    // both callbacks.
    EXPECT_FALSE(Logged("secret-user-9"));
    EXPECT_EQ(platform::AttributionSdk::CustomerUserIdForTests(), "instance-id-777");
    // The attribution SDK does hold the id, as checked above, yet no recorded platform event may
    // contain it in its serialised form.
    for (const auto& e : platform::EventLog::Events())
        EXPECT_EQ(e.ToJsonLine().find("instance-id-777"), std::string::npos) << e.ToJsonLine();
}

TEST_F(AnalyticsEvents, AFailedRewardedAdvertIsReportedOnlyWhenOnline) {
    testing_support::HttpTestServer server;
    server.Route("/probe", testing_support::HttpReply::Text("ok"));
    struct Case {
        const char* name;
        std::string probe;
        bool sent;
        bool warned;
    };
    const Case cases[] = {
        {"no probe configured: no request, sent", "", true, false},
        {"probe answers", server.Url("/probe"), true, false},
        {"probe answers an error", server.Url("/missing"), false, true},
        {"nothing listens", "http://127.0.0.1:" + std::to_string(testing_support::HttpTestServer::UnusedPort()) + "/",
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server outlives the cases and its request list keeps growing, so the check for "no
        // request" compares against this count.
        const size_t before = server.Requests().size();
        // Even the case without a probe writes the key, with an empty value. That replaces the
        // property list left in the shared folder by the case before.
        Boot({.configuration = {{"connectivity_probe_url", c.probe}}});
        Frames(2);
        // The wait below ends at the first recorded event, so events from start-up must be gone or
        // it would end at once.
        analytics_->events.clear();
        Mivex::TrackNoRewardedVideo("revive");
        // The probe is a real HTTP request, while frames advance only the virtual clock. Each
        // round therefore steps one frame and sleeps 5 ms of real time, for at most 200 rounds,
        // about a second of sleep, and stops early once the event or the warning appears.
        for (int i = 0; i < 200 && analytics_->events.empty() && !Logged("No internet connection"); ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(analytics_->Count("ad_fail"), c.sent ? 1 : 0);
        if (c.sent) {
            EXPECT_EQ(analytics_->events[0].parameters,
                      (AnalyticsParameters{{"ad_type", "rewarded"}, {"ad_location", "revive"}}));
        }
        EXPECT_EQ(Logged("No internet connection"), c.warned);
        if (c.probe.empty()) {
            EXPECT_EQ(server.Requests().size(), before);
        }
    }
}

}  // namespace
}  // namespace startup_test
