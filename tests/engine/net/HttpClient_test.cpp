/*
 * Sends requests through HttpClient to a local test server and compares both the answer and the
 * server's record of what reached it with the expected result. Each test sets up routes, builds an
 * HttpRequest and hands it to Fetch, which drains the main-thread queue until the answer is in, so
 * requests run one after another. The client's side is read from the HttpResponse, the wire side
 * from the server's request log. That log grows during a test, so a count is either compared with
 * an earlier reading or covers the whole test so far.
 */
#include "engine/net/HttpClient.h"
#include "tests/engine/net/NetTestSupport.h"
#include "tests/support/HttpTestServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::net::HttpClient;
using engine::net::HttpError;
using engine::net::HttpRequest;
using engine::net::HttpResponse;
using net_test::Fetch;
using testing_support::HttpReply;
using testing_support::HttpTestServer;
using namespace std::chrono_literals;

class HttpClientTest : public net_test::ClientTest {
protected:
    // googletest builds a new fixture for each test, so routes and the request log start fresh.
    // Members are destroyed in reverse order, so the client goes first, while the server still
    // stands.
    HttpTestServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, AnswersAndFailuresAreTold) {
    // 65536 bytes. The three body routes sit around it with 65537, 262144 and exactly 65536 bytes,
    // so both sides of the limit are covered.
    constexpr std::size_t kCap = 64 * 1024;
    server.Route("/ok", [] {
        auto reply = HttpReply::Text("hello");
        reply.headers.emplace_back("X-Answer", "42");
        return reply;
    }());
    server.Route("/missing", HttpReply::Text("not here", 404));
    server.Route("/broken", HttpReply::Text("oops", 500));
    // The 3 s delay is ten times the 300 ms limit set by quick(), so the time-out has to come
    // first.
    server.Route("/slow", [] {
        auto reply = HttpReply::Text("late");
        reply.delay = 3s;
        return reply;
    }());
    server.Route("/huge-announced", HttpReply::Huge(kCap + 1, false));
    server.Route("/huge-chunked", HttpReply::Huge(4 * kCap, true));
    server.Route("/at-cap", HttpReply::Huge(kCap, true));
    const std::string refused = "http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedPort()) + "/x";

    struct Case {
        const char* name;
        HttpRequest request;
        // The error tells whether an exchange completed, not whether the server was content: a 404
        // has HttpError::None, yet ok() is false.
        HttpError error;
        long status;
        std::size_t bodyBytes;
        bool ok;
    };
    auto capped = [&](const char* path) {
        auto request = HttpRequest::Get(server.Url(path));
        request.maxBodyBytes = kCap;
        return request;
    };
    auto quick = [&](const char* path) {
        auto request = HttpRequest::Get(server.Url(path));
        request.timeout = 300ms;
        return request;
    };
    // The rows use this to put CR LF or a colon into a header, which, sent as is, would end that
    // header line and start another.
    auto withHeader = [&](std::string name, std::string value) {
        auto request = HttpRequest::Get(server.Url("/ok"));
        request.headers.emplace_back(std::move(name), std::move(value));
        return request;
    };
    auto withMethod = [&](std::string method) {
        auto request = HttpRequest::Get(server.Url("/ok"));
        request.method = std::move(method);
        return request;
    };
    // Rows over the cap keep the status 200 that had already arrived but hand over no partial
    // body. A refused or invalid request, a failed connection and a time-out all leave status 0.
    // Body sizes are text lengths: "not here" is 8 bytes, "oops" is 4.
    const std::vector<Case> cases = {
        {"success", HttpRequest::Get(server.Url("/ok")), HttpError::None, 200, 5, true},
        {"http error status keeps its body", HttpRequest::Get(server.Url("/missing")), HttpError::None, 404, 8, false},
        {"server error", HttpRequest::Get(server.Url("/broken")), HttpError::None, 500, 4, false},
        {"connection refused", HttpRequest::Get(refused), HttpError::HttpLayer, 0, 0, false},
        {"time-out", quick("/slow"), HttpError::TimedOut, 0, 0, false},
        {"announced body over the cap", capped("/huge-announced"), HttpError::BodyTooLarge, 200, 0, false},
        {"streamed body over the cap", capped("/huge-chunked"), HttpError::BodyTooLarge, 200, 0, false},
        {"body exactly at the cap", capped("/at-cap"), HttpError::None, 200, kCap, true},
        {"ftp", HttpRequest::Get("ftp://127.0.0.1/file"), HttpError::RefusedUrl, 0, 0, false},
        {"file", HttpRequest::Get("file:///etc/passwd"), HttpError::RefusedUrl, 0, 0, false},
        {"no scheme", HttpRequest::Get("127.0.0.1/ok"), HttpError::RefusedUrl, 0, 0, false},
        {"not an address", HttpRequest::Get("http://"), HttpError::RefusedUrl, 0, 0, false},
        {"header value with a line break", withHeader("X-A", "1\r\nX-Injected: 2"), HttpError::InvalidRequest, 0, 0,
         false},
        {"header name with a colon", withHeader("X-A: 1\r\nX-B", "2"), HttpError::InvalidRequest, 0, 0, false},
        {"method with a space", withMethod("GET /other HTTP/1.1\r\n"), HttpError::InvalidRequest, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log keeps the requests of earlier rows, so only the difference from this reading
        // says whether the current row reached the server.
        const auto before = server.Requests().size();
        const HttpResponse response = Fetch(client, c.request);
        EXPECT_EQ(response.error, c.error) << engine::net::ToString(response.error) << ": " << response.errorText;
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.body.size(), c.bodyBytes);
        EXPECT_EQ(response.ok(), c.ok);
        // The text is filled exactly when there is an error, so the 404 and 500 rows must leave it
        // empty.
        EXPECT_EQ(response.errorText.empty(), c.error == HttpError::None);
        if (c.error == HttpError::RefusedUrl || c.error == HttpError::InvalidRequest) {
            EXPECT_EQ(server.Requests().size(), before) << "a refused request reached the server";
        }
    }
    const auto answer = Fetch(client, HttpRequest::Get(server.Url("/ok")));
    EXPECT_EQ(answer.body, "hello");
    // The server sends X-Answer and the lookup asks for x-answer, so header names have to match
    // without regard to case.
    EXPECT_EQ(answer.Header("x-answer"), "42");
    EXPECT_EQ(answer.effectiveUrl, server.Url("/ok"));
}

TEST_F(HttpClientTest, RedirectsAreFollowedOrHandedBackRaw) {
    // The target is relative: resolved against /start it becomes /next?step=2. The route is
    // registered as /next, so the query plays no part in matching it.
    server.Route("/start", HttpReply::Redirect("next?step=2"));
    server.Route("/next", HttpReply::Text("arrived"));
    server.Route("/odd", HttpReply::Redirect("../weird path?x=1", 301));
    server.Route("/to-ftp", HttpReply::Redirect("ftp://127.0.0.1/file"));
    server.Route("/loop", HttpReply::Redirect("/loop"));

    const auto followed = Fetch(client, HttpRequest::Get(server.Url("/start")));
    EXPECT_TRUE(followed.ok());
    EXPECT_EQ(followed.body, "arrived");
    EXPECT_EQ(followed.effectiveUrl, server.Url("/next?step=2"));
    EXPECT_EQ(server.RequestsTo("/next").size(), 1u);

    auto notFollowed = HttpRequest::Get(server.Url("/odd"));
    // With following off, the 301 is itself the answer, and its Location must come back untouched,
    // with the dots and the space neither resolved nor escaped.
    notFollowed.followRedirects = false;
    const auto raw = Fetch(client, notFollowed);
    EXPECT_EQ(raw.error, HttpError::None);
    EXPECT_EQ(raw.status, 301);
    EXPECT_EQ(raw.location, "../weird path?x=1");
    // The three are /start and /next from the first fetch, then /odd.
    EXPECT_EQ(server.Requests().size(), 3u) << "nothing past the first answer is requested";

    const auto toFtp = Fetch(client, HttpRequest::Get(server.Url("/to-ftp")));
    // The scheme rule holds for redirect targets too, not just for the first address. The status
    // stays that of the redirect, since it is the last answer received.
    EXPECT_EQ(toFtp.error, HttpError::RefusedUrl);
    EXPECT_EQ(toFtp.status, 302);
    EXPECT_TRUE(toFtp.body.empty());

    const auto loop = Fetch(client, HttpRequest::Get(server.Url("/loop")));
    // Giving up on a loop counts as a failed exchange, so the status is 0 although the server
    // answered each request with a redirect.
    EXPECT_EQ(loop.error, HttpError::HttpLayer);
    EXPECT_EQ(loop.status, 0);
    EXPECT_EQ(server.RequestsTo("/loop").size(), 11u) << "the first request and ten redirects";
}

TEST_F(HttpClientTest, RedirectsChangeTheMethodAsBrowsersDo) {
    // The request starts as a POST with a JSON body. After 301, 302 and 303 it must arrive as a
    // GET without a body; 307 and 308 must repeat method and body unchanged.
    struct Case {
        int status;
        const char* methodAfter;
        bool bodyAfter;
    };
    const Case cases[] = {
        {301, "GET", false}, {302, "GET", false}, {303, "GET", false}, {307, "POST", true}, {308, "POST", true}};
    server.Route("/target", HttpReply::Text("done"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        const std::string path = "/moved-" + std::to_string(c.status);
        server.Route(path, HttpReply::Redirect("/target", c.status));
        const auto before = server.RequestsTo("/target").size();
        const auto response = Fetch(client, HttpRequest::PostJson(server.Url(path), R"({"a":1})"));
        EXPECT_TRUE(response.ok());
        const auto seen = server.RequestsTo("/target");
        // Ends the test on a mismatch, because back() below needs a non-empty list and must refer
        // to this row's request.
        ASSERT_EQ(seen.size(), before + 1);
        EXPECT_EQ(seen.back().method, c.methodAfter);
        EXPECT_EQ(seen.back().body, c.bodyAfter ? R"({"a":1})" : "");
    }
}

TEST_F(HttpClientTest, CredentialsDoNotFollowARedirectToAnotherHost) {
    server.Route("/same", HttpReply::Redirect("/landing"));
    // Same server and port under another host name, so the host alone decides whether the
    // credentials are dropped.
    server.Route("/other", HttpReply::Redirect("http://localhost:" + std::to_string(server.port()) + "/landing"));
    server.Route("/landing", HttpReply::Text("here"));
    for (const char* path : {"/same", "/other"}) {
        auto request = HttpRequest::Get(server.Url(path));
        request.headers = {{"Authorization", "Bearer secret"}, {"Cookie", "id=1"}, {"X-Kept", "yes"}};
        EXPECT_TRUE(Fetch(client, request).ok()) << path;
    }
    // Fetch waits for each answer, so the log keeps the loop's order: index 0 came through /same,
    // index 1 through /other.
    const auto landed = server.RequestsTo("/landing");
    ASSERT_EQ(landed.size(), 2u);
    EXPECT_EQ(landed[0].Header("Authorization"), "Bearer secret");
    EXPECT_EQ(landed[0].Header("Cookie"), "id=1");
    EXPECT_FALSE(landed[1].HasHeader("Authorization"));
    EXPECT_FALSE(landed[1].HasHeader("Cookie"));
    // Only the credentials are removed; an ordinary header survives the change of host.
    EXPECT_EQ(landed[1].Header("X-Kept"), "yes");
}

TEST_F(HttpClientTest, JsonPostsCarryTheirTypeAndNoExpect) {
    server.Route("/events", HttpReply::Json(R"({"ok":true})"));
    // libcurl asks for "100-continue" on large bodies unless told not to.
    for (const std::size_t bytes : {std::size_t{16}, std::size_t{2 * 1024 * 1024}}) {
        // The wrapper around the padding adds 10 bytes, so the two bodies are 26 and 2097162 bytes
        // long. The large one is there to trigger the Expect header.
        SCOPED_TRACE(bytes);
        const std::string json = "{\"pad\":\"" + std::string(bytes, 'p') + "\"}";
        const auto response = Fetch(client, HttpRequest::PostJson(server.Url("/events"), json));
        EXPECT_TRUE(response.ok());
        EXPECT_EQ(response.body, R"({"ok":true})");
        const auto seen = server.RequestsTo("/events");
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().method, "POST");
        EXPECT_EQ(seen.back().Header("Content-Type"), "application/json");
        EXPECT_FALSE(seen.back().HasHeader("Expect"));
        EXPECT_EQ(seen.back().body, json);
    }
}

TEST_F(HttpClientTest, OtherMethodsSendWhatTheyAreGiven) {
    // Echoes the method and body as the server saw them, so the answer itself proves what was
    // sent.
    server.Route("/thing",
                 [](const testing_support::RecordedRequest& r) { return HttpReply::Text(r.method + ":" + r.body); });
    auto put = HttpRequest::Get(server.Url("/thing"));
    put.method = "PUT";
    put.body = "v=1";
    EXPECT_EQ(Fetch(client, put).body, "PUT:v=1");
    auto head = HttpRequest::Get(server.Url("/thing"));
    head.method = "HEAD";
    const auto headAnswer = Fetch(client, head);
    EXPECT_EQ(headAnswer.status, 200);
    // The route would answer "HEAD:", but a HEAD answer carries no body, so nothing may arrive
    // here.
    EXPECT_TRUE(headAnswer.body.empty());
    EXPECT_EQ(server.Requests().back().method, "HEAD");

    // A HEAD answer announces a length it does not send; that is not held against the cap.
    server.Route("/big", HttpReply::Huge(1024 * 1024, false));
    head.url = server.Url("/big");
    // The announced 1048576 bytes are far above this cap of 1024, so a check on the announced
    // length alone would fail the request.
    head.maxBodyBytes = 1024;
    const auto bigHead = Fetch(client, head);
    EXPECT_EQ(bigHead.error, HttpError::None);
    EXPECT_EQ(bigHead.status, 200);
}

TEST_F(HttpClientTest, UntrustedCertificatesAreRefused) {
    // A second server beside the fixture's, whose certificate no known authority has signed.
    HttpTestServer tls(HttpTestServer::Scheme::HttpsSelfSigned);
    tls.Route("/secret", HttpReply::Text("should not be read"));
    const auto response = Fetch(client, HttpRequest::Get(tls.Url("/secret")));
    EXPECT_EQ(response.error, HttpError::HttpLayer);
    EXPECT_EQ(response.status, 0);
    EXPECT_TRUE(response.body.empty());
    // The handshake has to fail before any HTTP is sent, so the server must not have recorded even
    // the request line.
    EXPECT_TRUE(tls.Requests().empty());
}

}  // namespace
