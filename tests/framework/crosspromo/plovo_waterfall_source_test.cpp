// The ad server connector against a local server: consent gating, what the queue query carries,
// the retry rules on the virtual clock, and how answers become the controllers' queues.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "framework/crosspromo/PlovoWaterfallSource.h"
#include "tests/framework/crosspromo/Controllers.h"
#include "tests/framework/crosspromo/CrossPromoFixture.h"

namespace crosspromo_test {
namespace {

using Talvex::CrossPromo::PlovoWaterfallSource;
using testing_support::HttpReply;
using Json = nlohmann::json;

// Expected `idfa` of a query sent without a usable identifier: consent denied, no consent service,
// a platform without identifiers, or a failed lookup.
constexpr const char* kZero = "00000000-0000-0000-0000-000000000000";

// Builds one creative of an answer. The name, click address and product page carry appId, so a
// value such as "Name i1" in a queue entry tells which element it came from. The braces become a
// JSON object because nlohmann reads a list made up only of string-first pairs as one.
Json Element(const std::string& appId, Json assets) {
    return {{"appId", appId},
            {"appStoreProductPageId", "pp-" + appId},
            {"alternativeClickUrl", ""},
            {"appName", "Name " + appId},
            {"clickUrl", "https://t/click/" + appId},
            {"impressionUrl", ""},
            {"mediaType", "game"},
            {"assets", std::move(assets)}};
}

// A complete answer that tests send as it is or damage in one place after copying. The default
// appId equals the one the queries carry, so passing another makes it a different app's answer. A
// braced list holding a single Element stays a one-item array, since an object is not a
// string-first pair. Interstitials have two elements so that their order can be checked.
Json FullAnswer(const std::string& appId = "com.truckpark.test") {
    return {
        {"appId", appId},
        {"queueAdUnits",
         {{"banners",
           {Element("b1", {{"standardBannerUrl", "https://c/b1-320.png"}, {"ipadBannerUrl", "https://c/b1-728.png"}})}},
          {"embeddedSquares", {Element("s1", {{"videoUrl", "https://c/s1.mp4"}})}},
          {"interstitials",
           {Element("i1", {{"htmlUrl", "https://c/host.html"}, {"videoUrl", "https://c/i1.mp4"}}),
            Element("i2", {{"htmlUrl", "https://c/host.html"}, {"videoUrl", "https://c/i2.mp4"}})}},
          {"rewarded", {Element("r1", {{"htmlUrl", "https://c/host.html"}, {"videoUrl", "https://c/r1.mp4"}})}}}}};
}

// Ties the source under test to the local server and to the controllers it fills. A test first
// sets consent, node and reply, then calls StartSource, then runs frames until a query, a log line
// or an available controller shows up.
class PlovoWaterfallSourceTest : public CrossPromoFixture {
protected:
    void SetUp() override {
        CrossPromoFixture::SetUp();
        WritePlovoNode();
    }
    void TearDown() override {
        // The source goes before the base class starts taking down what it runs on.
        source_.reset();
        CrossPromoFixture::TearDown();
    }
    void Answer(HttpReply reply) { server_.Route("/api/queue", std::move(reply)); }
    // Controllers must exist by now, because the source reaches them through the lookup passed
    // here. A second call destroys the earlier source once the new one is constructed and before
    // the new one is initialized.
    void StartSource() {
        source_ = std::make_unique<PlovoWaterfallSource>();
        source_->Initialize(controllers_->Lookup());
    }
    // A running total of recorded queries, so a test that loops over cases compares it with a
    // count taken beforehand.
    std::size_t Queries() const { return server_.RequestsTo("/api/queue").size(); }
    // Wait for the query first: at() throws when the index is not recorded yet, and parse throws
    // on a body that is not JSON.
    Json QueryBody(std::size_t index = 0) const { return Json::parse(server_.RequestsTo("/api/queue").at(index).body); }
    // Returns once at least n queries are in, so extra ones go unnoticed here. Tests that need an
    // exact number run on for a while and compare Queries() afterwards.
    bool WaitForQueries(std::size_t n) {
        return RunUntil([&] { return Queries() >= n; });
    }

    // Declared before source_ so that it is destroyed after it, members being destroyed in reverse
    // order.
    std::unique_ptr<Controllers> controllers_ = std::make_unique<Controllers>();
    std::unique_ptr<PlovoWaterfallSource> source_;
};

TEST_F(PlovoWaterfallSourceTest, WaitsForTheIdentifierConsentThenQueriesWithTheZeroIdentifierWhenDenied) {
    Answer(HttpReply::Json(FullAnswer().dump()));
    StartSource();
    RunFor(1);
    EXPECT_EQ(Queries(), 0u) << "nothing is sent while the consent is unknown";
    consent_->Change(ConsentType::Analytics, ConsentStatus::Granted);
    RunFor(0.5);
    EXPECT_EQ(Queries(), 0u) << "other consent types do not start the query";

    // A denial settles the question just as a grant does: the query goes out, only without the
    // real identifier.
    consent_->Change(ConsentType::AdvertisingIdentifier, ConsentStatus::Denied);
    ASSERT_TRUE(WaitForQueries(1));
    EXPECT_EQ(QueryBody()["idfa"], kZero);
    EXPECT_EQ(advertisements_->asked, 0) << "a denied identifier is not even read";
}

TEST_F(PlovoWaterfallSourceTest, AGrantedIdentifierIsSentWithTheQueryInTheWireOrder) {
    // Written straight into the status table before the start, so no change event is involved: the
    // source has to act on a consent that is already settled.
    consent_->statuses[ConsentType::AdvertisingIdentifier] = ConsentStatus::Granted;
    Answer(HttpReply::Json(FullAnswer().dump()));
    StartSource();
    ASSERT_TRUE(WaitForQueries(1));
    const auto request = server_.RequestsTo("/api/queue").at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.Header("Content-Type"), "application/json");
    const Json body = Json::parse(request.body);
    std::vector<std::string> keys;
    // Plain nlohmann::json sorts object keys, which would give adUnits, appId, deviceLanguage and
    // so on whatever was sent. Only ordered_json keeps the order of the text.
    const auto ordered = nlohmann::ordered_json::parse(request.body);
    for (const auto& item : ordered.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"idfa", "idfv", "appId", "regionCode", "deviceLanguage", "adUnits"}));
    EXPECT_EQ(body["idfa"], advertisements_->identifier);
    EXPECT_EQ(body["idfv"], "");
    EXPECT_EQ(body["appId"], "com.truckpark.test");
    // "video" is the wire name of the embedded squares. The extra parentheses keep the macro from
    // splitting its arguments at the commas inside the braces.
    EXPECT_EQ(body["adUnits"], (Json{"banner", "video", "interstitial", "rewarded"}));
    EXPECT_TRUE(Logged("Initializing plovo waterfall source"));
}

TEST_F(PlovoWaterfallSourceTest, WithoutAConsentServiceTheZeroIdentifierIsSent) {
    // The node is written again after Start and before the source is created, as in the other test
    // that calls Start.
    Start({.consent = false});
    WritePlovoNode();
    Answer(HttpReply::Json(FullAnswer().dump()));
    StartSource();
    ASSERT_TRUE(WaitForQueries(1));
    EXPECT_TRUE(
        Logged("[plovo] Consent Service implementation is not available in project. App might be liable for "
               "using IDFA w/o consent."));
    EXPECT_EQ(QueryBody()["idfa"], kZero);
    EXPECT_EQ(advertisements_->asked, 0);
}

// Consent is granted in both cases, so the source does ask for the identifier and it is the answer
// that lacks one. The query must still go out, and the log line tells the two reasons apart.
TEST_F(PlovoWaterfallSourceTest, IdentifierAnswersThatCarryNoIdentifierSendTheZeroOne) {
    struct Case {
        const char* name;
        bool supported;
        std::string error;
        std::string logged;
    };
    const Case cases[] = {
        {"not supported", false, "", "[plovo] This platform does not support advertising identifier."},
        {"error", true, "limit", "[plovo] There was an error fetching advertising identifier limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start({});
        WritePlovoNode();
        Answer(HttpReply::Json(FullAnswer().dump()));
        consent_->statuses[ConsentType::AdvertisingIdentifier] = ConsentStatus::Granted;
        advertisements_->supported = c.supported;
        advertisements_->error = c.error;
        // Without this baseline the second case could be satisfied by the first case's query: with
        // one query already recorded, before is 1, so the wait is for 2 and the body read is the
        // one at index 1.
        const std::size_t before = Queries();
        StartSource();
        ASSERT_TRUE(WaitForQueries(before + 1));
        EXPECT_EQ(QueryBody(before)["idfa"], kZero);
        EXPECT_TRUE(Logged(c.logged));
    }
}

TEST_F(PlovoWaterfallSourceTest, NoContentLeavesEveryControllerUnavailable) {
    consent_->statuses[ConsentType::AdvertisingIdentifier] = ConsentStatus::Denied;
    Answer(HttpReply::Text("", 204));
    StartSource();
    // Nothing becomes available here, so the log line is the sign that the reply was handled.
    // Checking the controllers earlier would pass before the answer arrived.
    ASSERT_TRUE(RunUntil(
        [&] { return Logged("[plovo] queue request was successful, but no content is available for this app."); }));
    EXPECT_FALSE(controllers_->AnyAvailable());
}

// Two retries make three queries in all. Each one is timed when the frame loop first sees it, a
// little after it was sent, hence the half second of room above the 3 second wait.
TEST_F(PlovoWaterfallSourceTest, ServerErrorsAreRetriedTwiceThreeSecondsApart) {
    consent_->statuses[ConsentType::AdvertisingIdentifier] = ConsentStatus::Denied;
    Answer(HttpReply::Text("down", 500));
    StartSource();
    std::vector<double> sent;
    for (std::size_t n = 1; n <= 3; ++n) {
        ASSERT_TRUE(WaitForQueries(n)) << "attempt " << n;
        sent.push_back(Now());
    }
    EXPECT_GE(sent[1] - sent[0], 3.0);
    EXPECT_LT(sent[1] - sent[0], 3.5);
    EXPECT_GE(sent[2] - sent[1], 3.0);
    ASSERT_TRUE(RunUntil([&] { return Logged("[plovo] Could not fetch queue data after 3 failed attempts."); }));
    // The per-attempt line is expected for the third attempt too, next to the closing line that
    // gives up.
    for (int attempt = 1; attempt <= 3; ++attempt)
        EXPECT_TRUE(Logged("[plovo] Could not fetch data from server on attempt " + std::to_string(attempt) +
                           " of 3. Http return code: 500. Waiting 3 seconds to retry."));
    // Longer than the 3 second wait, so a fourth query would have shown up by now.
    RunFor(4);
    EXPECT_EQ(Queries(), 3u);
    EXPECT_FALSE(controllers_->AnyAvailable());
}

TEST_F(PlovoWaterfallSourceTest, AnUnreachableServerCountsAsStatusZeroAndIsRetried) {
    // Nothing listens on this port, so the connection fails without any HTTP status, which is
    // logged as code 0. Seeing attempt 2 in the log proves that such a failure takes the same
    // retry path as a 500.
    WritePlovoNode(
        {{"serviceUrl", "http://127.0.0.1:" + std::to_string(testing_support::HttpTestServer::UnusedPort())}});
    consent_->statuses[ConsentType::AdvertisingIdentifier] = ConsentStatus::Denied;
    StartSource();
    ASSERT_TRUE(RunUntil([&] { return Logged("[plovo] Could not fetch queue data after 3 failed attempts."); }));
    EXPECT_TRUE(
        Logged("[plovo] Could not fetch data from server on attempt 2 of 3. Http return code: 0. Waiting 3 seconds to "
               "retry."));
}

TEST_F(PlovoWaterfallSourceTest, BadRequestIsFinalAndItsLogLineCarriesNoIdentifier) {
    // Consent has to be granted, or the request would hold no real identifier and the search for
    // it below would prove nothing.
    consent_->statuses[ConsentType::AdvertisingIdentifier] = ConsentStatus::Granted;
    Answer(HttpReply::Json(R"({"error":"no"})", 400));
    StartSource();
    ASSERT_TRUE(RunUntil([&] { return LoggedContaining("[plovo] Bad Request. No retry attempts will be made."); }));
    RunFor(4);
    EXPECT_EQ(Queries(), 1u);
    // The identifier is looked for in all captured messages, not just the Bad Request line. That
    // line must still show the request and the response, so the identifier has to be cut out of
    // the body rather than the body dropped.
    for (const auto& message : log().Messages()) {
        EXPECT_EQ(message.find(advertisements_->identifier), std::string::npos) << message;
        if (message.find("Bad Request") != std::string::npos) {
            EXPECT_NE(message.find("\nRequest sent:"), std::string::npos);
            EXPECT_NE(message.find("\nResponse received:{\"error\":\"no\"}"), std::string::npos);
            EXPECT_NE(message.find("com.truckpark.test"), std::string::npos) << "the rest of the body is shown";
        }
    }
}

TEST_F(PlovoWaterfallSourceTest, ACancelledQueryEndsWithoutRetry) {
    consent_->statuses[ConsentType::AdvertisingIdentifier] = ConsentStatus::Denied;
    // The 3000 ms delay keeps the query in flight, so that CancelAll below has something to
    // cancel.
    server_.Route("/api/queue", [](const testing_support::RecordedRequest&) {
        HttpReply reply = HttpReply::Text("late");
        reply.delay = std::chrono::milliseconds(3000);
        return reply;
    });
    StartSource();
    ASSERT_TRUE(WaitForQueries(1));
    engine::net::HttpClient::Shared().CancelAll();
    // A cancelled query ends in the exception line, unlike an unreachable server, which counts as
    // code 0 and is retried.
    ASSERT_TRUE(RunUntil([&] { return LoggedContaining("[plovo] Exception during communication with server.\n"); }));
    RunFor(4);
    EXPECT_EQ(Queries(), 1u);
}

// A relative banner page is the ad server's own page (the development server serves it).
TEST_F(PlovoWaterfallSourceTest, ARelativeBannerPageIsTheAdServersOwn) {
    consent_->statuses[ConsentType::AdvertisingIdentifier] = ConsentStatus::Denied;
    WritePlovoNode({{"bannerHtmlContainer", "creatives/banner.html"}});
    Answer(HttpReply::Json(FullAnswer().dump()));
    StartSource();
    ASSERT_TRUE(RunUntil([&] { return controllers_->banner->IsAvailable(); }));
    const auto banner = *controllers_->banner->QueueFor("default")->Element(0);
    // The relative path is resolved against the server's root, with nothing of the /api/queue path
    // left in it.
    EXPECT_EQ(banner.remoteHostAssetUrl, server_.Url("/creatives/banner.html"));
}

TEST_F(PlovoWaterfallSourceTest, EveryAskedListReachesItsControllerInAnswerOrder) {
    consent_->statuses[ConsentType::AdvertisingIdentifier] = ConsentStatus::Denied;
    WritePlovoNode({{"bannerHtmlContainer", "https://c/banner.html"}});
    Answer(HttpReply::Json(FullAnswer().dump()));
    StartSource();
    // The checks below also read the banner, square and interstitial queues, so they count on
    // those being filled by the time rewarded is available.
    ASSERT_TRUE(RunUntil([&] { return controllers_->rewarded->IsAvailable(); }));
    auto* interstitials = controllers_->interstitial->QueueFor("default");
    ASSERT_NE(interstitials, nullptr);
    ASSERT_EQ(interstitials->Count(), 2u);
    const auto first = *interstitials->Element(0);
    EXPECT_EQ(first.internalIdentifier, "i1");
    EXPECT_EQ(first.name, "Name i1");
    EXPECT_EQ(first.remoteHostAssetUrl, "https://c/host.html");
    EXPECT_EQ(first.remoteContentAssetUrl, "https://c/i1.mp4");
    // The creation id is the video's address, not the element's appId.
    EXPECT_EQ(first.creationId, "https://c/i1.mp4");
    EXPECT_EQ(first.clickUrl, "https://t/click/i1");
    EXPECT_EQ(first.appStoreProductPageId, "pp-i1");
    EXPECT_EQ(first.mediaType, "game");
    EXPECT_EQ(interstitials->Element(1)->internalIdentifier, "i2");

    const auto banner = *controllers_->banner->QueueFor("default")->Element(0);
    EXPECT_EQ(banner.remoteHostAssetUrl, "https://c/banner.html");
    EXPECT_EQ(banner.remoteContentAssetUrl, "https://c/b1-320.png") << "a 320 wide banner takes the standard picture";
    const auto square = *controllers_->square->QueueFor("default")->Element(0);
    // The square's assets hold only a video, so its host page stays empty instead of borrowing
    // another unit's.
    EXPECT_TRUE(square.remoteHostAssetUrl.empty());
    EXPECT_TRUE(Logged("[CP] Received waterfalls for Interstitial. Entries: 2"));
    EXPECT_TRUE(Logged("[CP] Finished setting waterfalls data for Interstitial"));
    EXPECT_FALSE(controllers_->downloads.requests.empty()) << "the first creatives are fetched at once";
}

TEST_F(PlovoWaterfallSourceTest, AWideBannerTakesTheLargePicture) {
    consent_->statuses[ConsentType::AdvertisingIdentifier] = ConsentStatus::Denied;
    // Set before the start, so the width is known when the answer becomes queue entries. The same
    // element b1 gives its 320 picture in the test above and its 728 picture here.
    controllers_->banner->SetSupportedBannerSize({.width = 728, .height = 90});
    Answer(HttpReply::Json(FullAnswer().dump()));
    StartSource();
    ASSERT_TRUE(RunUntil([&] { return controllers_->banner->IsAvailable(); }));
    EXPECT_EQ(controllers_->banner->QueueFor("default")->Element(0)->remoteContentAssetUrl, "https://c/b1-728.png");
}

TEST_F(PlovoWaterfallSourceTest, OnlyTheAskedUnitsAreQueriedAndTaken) {
    consent_->statuses[ConsentType::AdvertisingIdentifier] = ConsentStatus::Denied;
    WritePlovoNode({{"queryForBanners", false}, {"queryForInterstitials", false}, {"queryForRewarded", false}});
    // The answer still holds all four lists, so banners and interstitials staying unavailable
    // shows that lists nobody asked for are ignored.
    Answer(HttpReply::Json(FullAnswer().dump()));
    StartSource();
    ASSERT_TRUE(RunUntil([&] { return controllers_->square->IsAvailable(); }));
    EXPECT_EQ(QueryBody()["adUnits"], (Json{"video"}));
    EXPECT_FALSE(controllers_->banner->IsAvailable());
    EXPECT_FALSE(controllers_->interstitial->IsAvailable());
}

// Runs unusable or odd answers through a fresh source and checks both the report and how much of
// the answer was still taken.
TEST_F(PlovoWaterfallSourceTest, AnswersThatAreNotUsableAreReported) {
    Json noAssets = FullAnswer();
    // Only the second interstitial is damaged. The banners, handled earlier, are kept, while the
    // whole interstitial list is lost, the intact i1 included.
    noAssets["queueAdUnits"]["interstitials"][1].erase("assets");
    Json nulls = FullAnswer();
    nulls["queueAdUnits"]["banners"] = nullptr;
    nulls["queueAdUnits"]["embeddedSquares"] = Json::array();
    nulls["queueAdUnits"]["interstitials"][0]["appName"] = nullptr;
    nulls["queueAdUnits"]["interstitials"][0].erase("clickUrl");
    Json noUnits = FullAnswer();
    noUnits.erase("queueAdUnits");
    struct Case {
        const char* name;
        std::string body;
        std::string logged;  // a line, or the start of one
        bool bannersTaken;
        bool interstitialsTaken;
        std::string alsoLogged = {};
    };
    // Another app's answer is reported but still used, so both flags are true in the last case.
    // Null and empty lists are each reported as an empty queue and do not stop the interstitials
    // from being read.
    const Case cases[] = {
        {"a JSON null", "null", "[plovo] Queue response was successful, but the response body is null!", false, false},
        {"not JSON", "{\"appId\":", "[plovo] Exception during communication with server.\n", false, false},
        {"no unit lists", noUnits.dump(), "[plovo] Exception during communication with server.\n", false, false},
        {"an element without assets", noAssets.dump(), "[plovo] Exception during communication with server.\n", true,
         false},
        {"null and empty lists, null fields", nulls.dump(),
         "[plovo] Response for embedded squares was successful, but the queue is empty!", false, true,
         "[plovo] Response for banners was successful, but the queue is empty!"},
        {"another app's answer", FullAnswer("com.other").dump(),
         "[plovo] Queue response has a different app id than queried!. Queried: `com.truckpark.test` Got: `com.other`",
         true, true},
    };
    consent_->statuses[ConsentType::AdvertisingIdentifier] = ConsentStatus::Denied;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old source goes first because it works on the controllers replaced in the next line.
        source_.reset();
        controllers_ = std::make_unique<Controllers>();
        // Three cases wait for the same exception line. Left in the log, the first one would end
        // the later waits before their answers arrived.
        log().Clear();
        Answer(HttpReply::Json(c.body));
        StartSource();
        ASSERT_TRUE(RunUntil([&] { return LoggedContaining(c.logged); }));
        // The awaited line can come halfway through an answer: the one about embedded squares is
        // logged while the interstitials may still be to come.
        RunFor(0.2);
        EXPECT_EQ(controllers_->banner->IsAvailable(), c.bannersTaken);
        EXPECT_EQ(controllers_->interstitial->IsAvailable(), c.interstitialsTaken);
        if (!c.alsoLogged.empty()) {
            EXPECT_TRUE(Logged(c.alsoLogged));
        }
    }
    const auto entry = *controllers_->interstitial->QueueFor("default")->Element(0);
    EXPECT_EQ(entry.name, "Name i1") << "the last case's answer is a complete one";
}

TEST_F(PlovoWaterfallSourceTest, NullFieldsReadAsEmpty) {
    Json answer = FullAnswer();
    // Covers both ways a field can lack a value, null here and missing in the next line. Either
    // way the entry is kept with an empty string, and its video address is enough to make it
    // available.
    answer["queueAdUnits"]["rewarded"][0]["appName"] = nullptr;
    answer["queueAdUnits"]["rewarded"][0].erase("clickUrl");
    answer["queueAdUnits"]["rewarded"][0]["assets"]["htmlUrl"] = nullptr;
    consent_->statuses[ConsentType::AdvertisingIdentifier] = ConsentStatus::Denied;
    Answer(HttpReply::Json(answer.dump()));
    StartSource();
    ASSERT_TRUE(RunUntil([&] { return controllers_->rewarded->IsAvailable(); }));
    const auto entry = *controllers_->rewarded->QueueFor("default")->Element(0);
    EXPECT_EQ(entry.name, "");
    EXPECT_EQ(entry.clickUrl, "");
    EXPECT_EQ(entry.remoteHostAssetUrl, "");
    EXPECT_EQ(entry.remoteContentAssetUrl, "https://c/r1.mp4");
}

TEST_F(PlovoWaterfallSourceTest, PlainHttpIsRefusedExceptOnLoopback) {
    WritePlovoNode({{"serviceUrl", "http://ads.example.com/"}});
    consent_->statuses[ConsentType::AdvertisingIdentifier] = ConsentStatus::Denied;
    // The other tests reach their server over plain http on the loopback address, which is the
    // exception; this host is not loopback, so the source must refuse before querying.
    StartSource();
    RunFor(0.5);
    EXPECT_TRUE(LoggedContaining("[plovo] Won't query service for ads: the ad server address must use https"));
    EXPECT_EQ(server_.Requests().size(), 0u);
}

TEST_F(PlovoWaterfallSourceTest, NothingRunningAtDeinitializeComesBack) {
    consent_->statuses[ConsentType::AdvertisingIdentifier] = ConsentStatus::Denied;
    Answer(HttpReply::Text("down", 500));
    StartSource();
    ASSERT_TRUE(WaitForQueries(1));
    // Once attempt 1 is logged the source is inside its 3 second wait, which is the moment
    // Deinitialize has to interrupt. The 4 seconds that follow outlast that wait.
    ASSERT_TRUE(RunUntil([&] { return LoggedContaining("on attempt 1 of 3"); }));
    source_->Deinitialize();
    RunFor(4);
    EXPECT_EQ(Queries(), 1u) << "the wait ends in nothing";

    // A query in flight and an identifier on its way end in nothing as well.
    Answer(HttpReply::Json(FullAnswer().dump()));
    // Makes the identifier lookup stay open until SetResult is called, so the source can be shut
    // down while it is still waiting.
    advertisements_->pending.emplace();
    consent_->statuses[ConsentType::AdvertisingIdentifier] = ConsentStatus::Granted;
    StartSource();
    source_->Deinitialize();
    // The identifier arrives after the shutdown. The count must stay at the one query from the
    // first half, and the good answer now on the route must reach no controller.
    advertisements_->pending->SetResult(
        std::make_shared<Talvex::Advertisements::AdvertisingIdentifierStatus>("id", "", true));
    RunFor(1);
    EXPECT_EQ(Queries(), 1u);
    EXPECT_FALSE(controllers_->AnyAvailable());
}

TEST_F(PlovoWaterfallSourceTest, AMissingAppIdOrNoAskedUnitSendsNothing) {
    consent_->statuses[ConsentType::AdvertisingIdentifier] = ConsentStatus::Denied;
    metadata_->appId.clear();
    StartSource();
    // Checked with no frame run in between, so the refusal has to happen within Initialize itself.
    EXPECT_TRUE(Logged("[plovo] App Id is not set in Plovo Config Node. Won't query service for ads."));
    // With the app id back, the second start gets past the first check and reaches the one for
    // asked units.
    metadata_->appId = "com.truckpark.test";
    WritePlovoNode({{"queryForBanners", false},
                    {"queryForEmbeddedSquare", false},
                    {"queryForInterstitials", false},
                    {"queryForRewarded", false}});
    StartSource();
    EXPECT_TRUE(
        Logged("[plovo] There's no ad unit for which 'Use' is marked as 'true' in the Plovo Config Node. Won't "
               "query service for ads."));
    // Gives a query sent by mistake from either start time to reach the server before the count is
    // checked.
    RunFor(0.3);
    EXPECT_EQ(Queries(), 0u);
}

}  // namespace
}  // namespace crosspromo_test
