// The development server on a loopback port, fed the sample campaign: the queue answer, the
// scripted failures, files and redirects, and the request record.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "apps/devserver/DevServer.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/net/HttpClient.h"
#include "tests/support/DevServerProcess.h"
#include "tests/support/TempDir.h"

namespace devserver_test {
namespace {

using Json = nlohmann::json;
using engine::net::HttpRequest;
using engine::net::HttpResponse;

// The sample campaign in the source tree, which serves as the data directory for the tests here.
const std::filesystem::path kSample = std::filesystem::path(TP_CONTENT_SOURCE_DIR) / "devserver";

// Sends one request and waits for its answer (delivered through the main-thread queue).
HttpResponse Fetch(HttpRequest request) {
    std::optional<HttpResponse> answer;
    engine::net::HttpClient::Shared().Send(std::move(request), [&](HttpResponse r) { answer = std::move(r); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The callback runs inside Drain, on this thread, so the loop has to keep draining; sleeping
    // alone would never fill the answer, and no lock is needed around it.
    while (!answer && std::chrono::steady_clock::now() < deadline) {
        engine::MainThreadQueue::Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // After ten seconds without an answer the caller gets a default-constructed response, so a
    // silent server does not block the run for good.
    return answer.value_or(HttpResponse{});
}

// Gives each test its own running server and its own record file, so modes and recorded requests
// do not carry over from one test to the next.
class DevServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system pick a free port, so runs side by side do not collide. The real
        // port is known only after Start, which is why Url asks the server for its address.
        server_ = std::make_unique<devserver::DevServer>(
            devserver::Options{.dataDir = kSample, .port = 0, .recordFile = dir_.path() / "requests.jsonl"});
        server_->Start();
    }
    void TearDown() override { server_.reset(); }
    std::string Url(const std::string& path) const { return server_->Address() + path; }
    // The braces at the call sites build a JSON array: Query({"video", "rewarded"}) sends
    // "adUnits":["video","rewarded"]. In the body below, the outer list holds only pairs that
    // begin with a string, so it becomes an object instead.
    HttpResponse Query(Json adUnits) {
        return Fetch(HttpRequest::PostJson(Url("/api/queue"), Json{{"idfa", "6f1c2a8e-1111-2222-3333-444455556666"},
                                                                   {"appId", "com.truckpark.game"},
                                                                   {"adUnits", adUnits}}
                                                                  .dump()));
    }

    // Declared before the server, so it is destroyed after it and the record file's directory
    // outlasts its writer.
    testing_support::TempDir dir_{"tp-devserver"};
    std::unique_ptr<devserver::DevServer> server_;
};

TEST_F(DevServerTest, AnswersTheAskedUnitsOfTheSampleCampaignWithLinksBackToItself) {
    const HttpResponse answer = Query({"video", "rewarded"});
    ASSERT_EQ(answer.status, 200);
    const Json body = Json::parse(answer.body);
    EXPECT_EQ(body["appId"], "com.truckpark.game");
    const Json& units = body["queueAdUnits"];
    // Groups that were not asked for must be absent, not merely empty. The asked "video" is
    // answered under "embeddedSquares".
    EXPECT_FALSE(units.contains("banners"));
    EXPECT_FALSE(units.contains("interstitials"));
    ASSERT_FALSE(units["embeddedSquares"].empty());
    // An ASSERT, because the first element is indexed next.
    ASSERT_FALSE(units["rewarded"].empty());
    const std::string video = units["rewarded"][0]["assets"]["videoUrl"];
    // rfind with position 0 matches only at the start, so this is a prefix test: the link must
    // carry the address this server really got, port included.
    EXPECT_EQ(video.rfind(server_->Address() + "/creatives/", 0), 0u) << video;

    const HttpResponse creative = Fetch(HttpRequest::Get(video));
    EXPECT_EQ(creative.status, 200);
    // The tag that opens a RIFF container, which shows that the file's own bytes were served and
    // not an error page.
    EXPECT_EQ(creative.body.substr(0, 4), "RIFF");
}

TEST_F(DevServerTest, TheQueueCanBeToldToFail) {
    // "ok" comes last, so the server answers normally again after the loop, and the 400 for the
    // body "[1,2]" below comes from the body and not from a mode left behind.
    const std::pair<const char*, long> modes[] = {{"204", 204}, {"400", 400}, {"500", 500}, {"ok", 200}};
    for (const auto& [mode, status] : modes) {
        SCOPED_TRACE(mode);
        const auto set = Fetch(HttpRequest::PostJson(Url(std::string("/control/queue?mode=") + mode), "{}"));
        EXPECT_EQ(set.status, 200);
        EXPECT_EQ(Query({"banner"}).status, status);
    }
    EXPECT_EQ(Fetch(HttpRequest::PostJson(Url("/control/queue?mode=teapot"), "{}")).status, 400);
    EXPECT_EQ(Fetch(HttpRequest::PostJson(Url("/api/queue"), "[1,2]")).status, 400) << "no queue query";
}

TEST_F(DevServerTest, AStalledQueryIsHeldUntilTheModeChanges) {
    server_->SetQueueMode(devserver::QueueMode::Stall);
    std::optional<HttpResponse> answer;
    // Sent directly because Fetch would sit in its own wait loop, leaving no chance to change the
    // mode while the query is held.
    engine::net::HttpClient::Shared().Send(
        HttpRequest::PostJson(Url("/api/queue"), R"({"appId":"a","adUnits":["banner"]})"),
        [&](HttpResponse r) { answer = std::move(r); });
    const auto start = std::chrono::steady_clock::now();
    while (server_->Requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The loop above has seen the request arrive, so the mode change cannot overtake it. The pause
    // and the Drain then give a premature answer time to show itself; without the Drain it would
    // stay unseen in the queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    engine::MainThreadQueue::Drain();
    EXPECT_FALSE(answer.has_value()) << "still held";
    server_->SetQueueMode(devserver::QueueMode::Ok);
    while (!answer && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        engine::MainThreadQueue::Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(answer.has_value());
    // Changing the mode ends the held query with 503; it is not answered afresh with the campaign,
    // although the new mode is Ok.
    EXPECT_EQ(answer->status, 503);
}

TEST_F(DevServerTest, ServesConfigurationFilesAndTrackingLinks) {
    const HttpResponse config = Fetch(HttpRequest::Get(Url("/remote-config")));
    ASSERT_EQ(config.status, 200);
    EXPECT_TRUE(Json::parse(config.body).is_object());

    auto click = HttpRequest::Get(Url("/click/com.example.harbourhauler"));
    // Otherwise the client would go on to the store page, and the 302 with its location could not
    // be checked.
    click.followRedirects = false;
    const HttpResponse redirect = Fetch(click);
    EXPECT_EQ(redirect.status, 302);
    EXPECT_EQ(redirect.location, "https://play.google.com/store/apps/details?id=com.example.harbourhauler");
    EXPECT_EQ(Fetch(HttpRequest::Get(Url("/impression/com.example.harbourhauler"))).status, 200);
    EXPECT_EQ(Fetch(HttpRequest::Get(Url("/click/bad%20id"))).status, 404);

    for (const char* path : {"/creatives/host.html", "/assets/README.txt"})
        EXPECT_EQ(Fetch(HttpRequest::Get(Url(path))).status, 200) << path;
    // Covers steps out of the folder, both plain and percent-encoded ("%2e%2e" is ".."), then a
    // missing file, a bare directory and an unknown route.
    for (const char* path : {"/creatives/../remote-config.json", "/creatives/%2e%2e/remote-config.json",
                             "/creatives/missing.png", "/assets/", "/elsewhere"})
        EXPECT_EQ(Fetch(HttpRequest::Get(Url(path))).status, 404) << path;
}

TEST_F(DevServerTest, RecordsEveryRequestWithoutTheIdentifier) {
    Query({"banner"});
    Fetch(HttpRequest::PostJson(Url("/api/event"),
                                R"({"idfa":"00000000-0000-0000-0000-000000000000","eventType":"display"})"));
    Fetch(HttpRequest::Get(Url("/nowhere?x=1")));
    // Read while the server is still running, so the test counts on each line being in the file by
    // the time its request was answered.
    std::ifstream in(dir_.path() / "requests.jsonl");
    std::vector<Json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    // An ASSERT, since the checks below index three lines; they also rely on the lines being in
    // the order of the requests.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["path"], "/api/queue");
    EXPECT_EQ(lines[0]["method"], "POST");
    EXPECT_EQ(lines[0]["body"]["idfa"], "(removed)");
    EXPECT_EQ(lines[0]["body"]["appId"], "com.truckpark.game");
    EXPECT_EQ(lines[1]["body"]["idfa"], "00000000-0000-0000-0000-000000000000") << "the zero identifier is kept";
    // A request that matches no route is recorded too, with "/nowhere?x=1" split at the question
    // mark into path and query.
    EXPECT_EQ(lines[2]["path"], "/nowhere");
    EXPECT_EQ(lines[2]["query"], "x=1");
    EXPECT_EQ(server_->Requests().size(), 3u);
}

TEST(DevServerProgram, StartsFromItsCommandLineAndRefusesABadOne) {
    const std::string program = testing_support::BuiltProgram("truckpark-devserver").string();
    // std::system waits for the program to exit, and a refused start shows as a non-zero status.
    // The second call passes a good data directory, so only the mode can be at fault there.
    EXPECT_NE(std::system(("'" + program + "' --data /nonexistent >/dev/null 2>&1").c_str()), 0);
    EXPECT_NE(
        std::system(("'" + program + "' --data '" + kSample.string() + "' --queue-mode 418 >/dev/null 2>&1").c_str()),
        0);
}

// As the end-to-end tests start it: the program on a port of its own choosing, its record read
// back from the file; a program that refuses its arguments is noticed at once, not after the wait.
TEST(DevServerProgram, TheLauncherReadsItsAddressAndRecordAndNoticesARefusedStart) {
    testing_support::TempDir dir{"tp-devserver-program"};
    {
        // The inner scope ends this server before the next one is started on the same directory.
        testing_support::DevServerProcess server(dir.path(), {"--queue-mode", "204"}, kSample);
        const std::string address = server.WaitForAddress();
        ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address;
        EXPECT_EQ(Fetch(HttpRequest::PostJson(address + "/api/queue", R"({"appId":"a","adUnits":["video"]})")).status,
                  204);
        EXPECT_EQ(Fetch(HttpRequest::Get(address + "/creatives/host.html")).status, 200);
        const auto queries = server.Requests("/api/queue", "POST");
        ASSERT_EQ(queries.size(), 1u);
        EXPECT_EQ(queries[0]["body"]["adUnits"], Json::array({"video"}));
        EXPECT_TRUE(server.Requests("/api/queue", "GET").empty());
        // The names are counted without the prefix asked for, so one fetch of
        // "/creatives/host.html" gives {"host.html", 1}.
        EXPECT_EQ(server.Fetches("/creatives/"), (std::map<std::string, int>{{"host.html", 1}}));
    }
    testing_support::DevServerProcess refused(dir.path(), {"--queue-mode", "418"}, kSample);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(refused.WaitForAddress(std::chrono::seconds(20)), "");
    // The wait above allows 20 seconds, so an empty address in under 10 shows that the exit was
    // noticed and the wait did not simply run out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
}  // namespace devserver_test
