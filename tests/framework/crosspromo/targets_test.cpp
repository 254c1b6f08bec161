// The impression and click targets against a local server: tracking calls, the store redirect
// rule, what is opened, and the ad server's impression event.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "framework/crosspromo/DefaultClickTarget.h"
#include "framework/crosspromo/DefaultImpressionTarget.h"
#include "framework/crosspromo/Links.h"
#include "framework/crosspromo/PlovoImpressionTarget.h"
#include "framework/crosspromo/RedirectAndOpenStoreClickTarget.h"
#include "tests/framework/crosspromo/CrossPromoFixture.h"

namespace crosspromo_test {
namespace {

using namespace Talvex::CrossPromo;
using testing_support::HttpReply;
using Json = nlohmann::json;

class TargetsTest : public CrossPromoFixture {
protected:
    // Waits for the answer of an asynchronous target call.
    std::optional<bool> Await(const AsyncBool& answer) {
        if (!RunUntil([&] { return answer.IsCompleted(); })) return std::nullopt;
        if (answer.IsFaulted()) return std::nullopt;
        return answer.Result();
    }
};

TEST_F(TargetsTest, TheDefaultImpressionTargetTriesThreeTimesThenPassesOn) {
    DefaultImpressionTarget target;
    EXPECT_EQ(Await(target.ExecuteImpression(AdUnit::Banner, {})), false) << "no tracking address";

    server_.Route("/impression/ok", HttpReply::Text("", 204));
    EXPECT_EQ(Await(target.ExecuteImpression(AdUnit::Banner, {.impressionTrackingUrl = server_.Url("/impression/ok")})),
              true);
    EXPECT_EQ(server_.RequestsTo("/impression/ok").size(), 1u);

    server_.Route("/impression/down", HttpReply::Text("no", 500));
    EXPECT_EQ(
        Await(target.ExecuteImpression(AdUnit::Banner, {.impressionTrackingUrl = server_.Url("/impression/down")})),
        false);
    EXPECT_EQ(server_.RequestsTo("/impression/down").size(), 3u);
    for (int attempt = 1; attempt <= 3; ++attempt)
        EXPECT_TRUE(Logged("[cp] Can't execute impression request on attempt " + std::to_string(attempt) + " of 3."));
    EXPECT_FALSE(LoggedContaining("Unexpected exception")) << "a status is no unexpected error";

    log().Clear();
    EXPECT_EQ(Await(target.ExecuteImpression(AdUnit::Banner, {.impressionTrackingUrl = "ftp://tracker/x"})), false);
    EXPECT_TRUE(LoggedContaining("[cp] Unexpected exception when sending impression.\n"));
}

TEST_F(TargetsTest, TheStoreClickTargetFollowsOneExact302) {
    server_.Route("/click/store", HttpReply::Redirect("https://play.google.com/store/apps/details?id=x"));
    server_.Route("/click/upper", HttpReply::Redirect("https://PLAY.Google.com/store/apps/details?id=y"));
    server_.Route("/click/lookalike", HttpReply::Redirect("https://play.google.com.evil.example/details?id=z"));
    server_.Route("/click/web", HttpReply::Redirect("https://promoted.example/page"));
    server_.Route("/click/moved", HttpReply::Redirect("https://play.google.com/store/apps/details?id=x", 301));
    server_.Route("/click/relative", HttpReply::Redirect("/store/apps/details?id=x"));
    server_.Route("/click/script", HttpReply::Redirect("javascript://alert(1)"));
    server_.Route("/click/plain", HttpReply::Text("ok"));
    struct Case {
        const char* path;
        std::optional<bool> answer;
        std::string opened;  // "" when nothing is opened
    };
    const Case cases[] = {
        {"/click/store", true, "market://details?id=x"},
        {"/click/upper", true, "market://details?id=y"},
        {"/click/lookalike", true, "https://play.google.com.evil.example/details?id=z"},
        {"/click/web", true, "https://promoted.example/page"},
        {"/click/moved", true, "TRACKING"},
        {"/click/plain", true, "TRACKING"},
        {"/click/relative", false, ""},
        {"/click/script", false, ""},
    };
    RedirectAndOpenStoreClickTarget target;
    target.Initialize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        opened_.clear();
        const std::string tracking = server_.Url(c.path);
        EXPECT_EQ(Await(target.ExecuteClick(AdUnit::Interstitial, {.clickTrackingUrl = tracking})), c.answer);
        if (c.opened.empty())
            EXPECT_TRUE(opened_.empty());
        else
            EXPECT_EQ(opened_, (std::vector<std::string>{c.opened == "TRACKING" ? tracking : c.opened}));
    }
    EXPECT_EQ(server_.RequestsTo("/click/store").size(), 1u) << "the store page itself is not fetched";
    opened_.clear();
    const std::string unreachable =
        "http://127.0.0.1:" + std::to_string(testing_support::HttpTestServer::UnusedPort()) + "/c";
    EXPECT_EQ(Await(target.ExecuteClick(AdUnit::Interstitial, {.clickTrackingUrl = unreachable})), false);
    EXPECT_EQ(Await(target.ExecuteClick(AdUnit::Interstitial, {})), false);
    EXPECT_TRUE(opened_.empty());
}

TEST_F(TargetsTest, TheDefaultClickTargetOpensTheAlternativeOrTheTrackingAddress) {
    server_.Route("/click/a", HttpReply::Text("ok"));
    DefaultClickTarget target;
    target.Initialize();

    EXPECT_EQ(Await(target.ExecuteClick(AdUnit::Rewarded, {})), false);
    EXPECT_TRUE(opened_.empty());

    EXPECT_EQ(Await(target.ExecuteClick(AdUnit::Rewarded, {.clickTrackingUrl = server_.Url("/click/a")})), true);
    EXPECT_EQ(opened_, (std::vector<std::string>{server_.Url("/click/a")}));
    EXPECT_TRUE(server_.RequestsTo("/click/a").empty()) << "the browser follows it, not the target";

    opened_.clear();
    EXPECT_EQ(Await(target.ExecuteClick(AdUnit::Rewarded, {.clickTrackingUrl = server_.Url("/click/a"),
                                                           .alternativeClickUrl = "https://promoted.example/"})),
              true);
    EXPECT_EQ(opened_, (std::vector<std::string>{"https://promoted.example/"}));
    EXPECT_EQ(server_.RequestsTo("/click/a").size(), 1u) << "the click is recorded";

    opened_.clear();
    EXPECT_EQ(Await(target.ExecuteClick(AdUnit::Rewarded, {.clickTrackingUrl = server_.Url("/click/a"),
                                                           .alternativeClickUrl = "intent://scan/#Intent;end"})),
              false);
    EXPECT_TRUE(opened_.empty());
    EXPECT_TRUE(Logged("[cp] Refused to open a link with the scheme 'intent'"));

    const auto failed = target.ExecuteClick(
        AdUnit::Rewarded,
        {.clickTrackingUrl = "http://127.0.0.1:" + std::to_string(testing_support::HttpTestServer::UnusedPort()) + "/c",
         .alternativeClickUrl = "https://promoted.example/"});
    ASSERT_TRUE(RunUntil([&] { return failed.IsCompleted(); }));
    EXPECT_TRUE(failed.IsFaulted()) << "a failed tracking request fails the click";
}

class PlovoImpressionTargetTest : public TargetsTest {
protected:
    void SetUp() override {
        TargetsTest::SetUp();
        WritePlovoNode();
        server_.Route("/api/event", HttpReply::Json("{}"));
    }
    DisplayedAdInfo Info() const {
        return {.placementIdentifier = "default",
                .creationId = "https://c/v.mp4",
                .promotedAppId = "com.promoted",
                .promotedAppName = "Promoted",
                .clickTrackingUrl = "https://t/click",
                .impressionTrackingUrl = "",
                .promotedMediaType = "game",
                .appStoreProductPageId = "",
                .alternativeClickUrl = ""};
    }
    Json LastEvent() const { return Json::parse(server_.RequestsTo("/api/event").back().body); }
};

TEST_F(PlovoImpressionTargetTest, ReportsEachUnitWithItsTypeName) {
    consent_->statuses[ConsentType::AdvertisingIdentifier] = ConsentStatus::Granted;
    PlovoImpressionTarget target;
    target.Initialize();
    RunFor(0.1);
    const std::pair<AdUnit, const char*> units[] = {{AdUnit::EmbeddedSquare, "default"},
                                                    {AdUnit::Banner, "banner"},
                                                    {AdUnit::Interstitial, "interstitial"},
                                                    {AdUnit::Rewarded, "rewarded"}};
    for (const auto& [unit, type] : units) {
        SCOPED_TRACE(type);
        EXPECT_EQ(Await(target.ExecuteImpression(unit, Info())), true);
        const Json event = LastEvent();
        EXPECT_EQ(event["adUnitType"], type);
        EXPECT_EQ(event["eventType"], "display");
        EXPECT_EQ(event["idfa"], advertisements_->identifier);
        EXPECT_EQ(event["appId"], "com.truckpark.test");
        EXPECT_EQ(event["promotedAppId"], "com.promoted");
        EXPECT_EQ(event["promotedAppName"], "Promoted");
        EXPECT_EQ(event["promotedAppType"], "game");
        EXPECT_EQ(event["clickTrackingUrl"], "https://t/click");
        EXPECT_EQ(event["assetUrl"], "https://c/v.mp4");
    }
}

TEST_F(PlovoImpressionTargetTest, ConsentDecidesWhatIsSent) {
    struct Case {
        const char* name;
        std::optional<ConsentStatus> analytics;
        std::optional<ConsentStatus> identifier;
        bool answer;
        std::string idfa;  // "" when nothing is sent
    };
    const std::string granted = "6f1c2a8e-1111-2222-3333-444455556666";
    const std::string zero = "00000000-0000-0000-0000-000000000000";
    const Case cases[] = {
        {"analytics denied", ConsentStatus::Denied, ConsentStatus::Granted, false, ""},
        {"identifier granted", ConsentStatus::Granted, ConsentStatus::Granted, true, granted},
        {"identifier unknown", std::nullopt, std::nullopt, true, zero},
        {"identifier denied", ConsentStatus::Granted, ConsentStatus::Denied, true, zero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        consent_->statuses.clear();
        if (c.analytics) consent_->statuses[ConsentType::Analytics] = *c.analytics;
        if (c.identifier) consent_->statuses[ConsentType::AdvertisingIdentifier] = *c.identifier;
        PlovoImpressionTarget target;
        target.Initialize();
        const auto before = server_.RequestsTo("/api/event").size();
        EXPECT_EQ(Await(target.ExecuteImpression(AdUnit::Interstitial, Info())), c.answer);
        if (c.idfa.empty()) {
            EXPECT_EQ(server_.RequestsTo("/api/event").size(), before);
        } else {
            ASSERT_EQ(server_.RequestsTo("/api/event").size(), before + 1);
            EXPECT_EQ(LastEvent()["idfa"], c.idfa);
        }
    }
}

TEST_F(PlovoImpressionTargetTest, AGrantLaterFetchesTheIdentifierAndNoConsentServiceSendsTheZeroOne) {
    PlovoImpressionTarget target;
    target.Initialize();
    EXPECT_EQ(advertisements_->asked, 0);
    consent_->Change(ConsentType::AdvertisingIdentifier, ConsentStatus::Granted);
    EXPECT_EQ(advertisements_->asked, 1);
    EXPECT_EQ(target.idfa(), advertisements_->identifier);
    target.Deinitialize();

    Start({.consent = false});
    WritePlovoNode();
    PlovoImpressionTarget unconsented;
    unconsented.Initialize();
    EXPECT_EQ(Await(unconsented.ExecuteImpression(AdUnit::Banner, Info())), true);
    EXPECT_EQ(LastEvent()["idfa"], "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(advertisements_->asked, 0);
}

TEST_F(PlovoImpressionTargetTest, EveryOutcomeAfterPostingAnswersTrue) {
    PlovoImpressionTarget target;
    target.Initialize();
    EXPECT_EQ(Await(target.ExecuteImpression(AdUnit::Banner, {.impressionTrackingUrl = "https://t/i"})), false)
        << "adverts with their own tracking address are not reported here";

    server_.Route("/api/event", HttpReply::Text("broken", 500));
    EXPECT_EQ(Await(target.ExecuteImpression(AdUnit::Banner, Info())), true);
    EXPECT_EQ(server_.RequestsTo("/api/event").size(), 1u) << "no retry";
    EXPECT_TRUE(
        LoggedContaining("[plovo] Impression event failed server-side.\nHttp code:500\nMessage:\nbroken\n"
                         "Payload: {\"idfa\":\"(removed)\""));

    WritePlovoNode(
        {{"serviceUrl", "http://127.0.0.1:" + std::to_string(testing_support::HttpTestServer::UnusedPort()) + "/"}});
    EXPECT_EQ(Await(target.ExecuteImpression(AdUnit::Banner, Info())), true);
    EXPECT_TRUE(LoggedContaining("[plovo] Failed to send impression event.\nException:"));
}

TEST_F(PlovoImpressionTargetTest, APostInFlightAtDeinitializeEndsInNothing) {
    server_.Route("/api/event", [](const testing_support::RecordedRequest&) {
        HttpReply reply = HttpReply::Text("late", 500);
        reply.delay = std::chrono::milliseconds(300);
        return reply;
    });
    PlovoImpressionTarget target;
    target.Initialize();
    const auto answer = target.ExecuteImpression(AdUnit::Banner, Info());
    ASSERT_TRUE(server_.WaitForRequests(1, std::chrono::seconds(5)));
    target.Deinitialize();
    RunFor(1);
    EXPECT_FALSE(answer.IsCompleted());
    EXPECT_FALSE(LoggedContaining("[plovo] Impression event failed"));
}

TEST(Links, TheStoreRuleNeedsTheStoreHostItself) {
    struct Case {
        const char* url;
        std::string expected;  // "" for no absolute URL
    };
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=a.b&hl=de#top", "market://details?id=a.b&hl=de"},
        {"https://user@play.google.com:443/x?id=c", "market://details?id=c"},
        {"https://play.google.com.example/x?id=c", "https://play.google.com.example/x?id=c"},
        {"https://notplay.google.com/x?id=c", "https://notplay.google.com/x?id=c"},
        {"/relative?id=c", ""},
        {"https:///nohost", ""},
        {"https://play.google.com/x y", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const auto parts = ParseAbsoluteUrl(c.url);
        if (c.expected.empty()) {
            EXPECT_FALSE(parts.has_value());
        } else {
            ASSERT_TRUE(parts.has_value());
            EXPECT_EQ(StorePageOrSelf(c.url, *parts), c.expected);
        }
    }
}

}  // namespace
}  // namespace crosspromo_test
