#pragma once
// A local HTTP server for tests: listens on 127.0.0.1 on a free port, answers from routes the test
// sets (at any time, also while it runs), and records every request it receives.
//
//   testing_support::HttpTestServer server;
//   server.Route("/config", testing_support::HttpReply::Json(R"({"a":1})"));
//   server.Route("/slow", [](const auto&) { auto r = HttpReply::Text("late"); r.delay = 2s; return r; });
//   client.Send(HttpRequest::Get(server.Url("/config")), ...);
//   EXPECT_EQ(server.RequestsTo("/config").size(), 1u);
//
// Paths without a route answer 404. A delayed answer ends early (unanswered) when the server stops.
// `Scheme::HttpsSelfSigned` serves https with a fresh certificate no client trusts, for checking
// that clients verify their peers.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct RecordedRequest {
    std::string method;
    std::string path;    // without the query
    std::string target;  // path and query as sent
    HeaderList headers;
    std::string body;

    bool HasHeader(std::string_view name) const;
    // The first header of that name (case-insensitive), or empty.
    std::string Header(std::string_view name) const;
};

struct HttpReply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    HeaderList headers;
    // Waits this long before answering.
    std::chrono::milliseconds delay{0};
    // When not zero, streams this many filler bytes instead of `body`: with a Content-Length, or
    // chunked without one.
    std::size_t streamBytes = 0;
    bool chunked = false;

    static HttpReply Text(std::string body, int status = 200);
    static HttpReply Json(std::string body, int status = 200);
    // A redirect whose Location header is `location` exactly as given.
    static HttpReply Redirect(std::string location, int status = 302);
    static HttpReply Huge(std::size_t bytes, bool chunked);
};

class HttpTestServer {
public:
    using Handler = std::function<HttpReply(const RecordedRequest&)>;

    enum class Scheme { Http, HttpsSelfSigned };

    explicit HttpTestServer(Scheme scheme = Scheme::Http);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" (or https) followed by `pathAndQuery`.
    std::string Url(std::string_view pathAndQuery = "/") const;

    // Exact path (query ignored), any method; a later route for the same path replaces it.
    void Route(std::string path, Handler handler);
    void Route(std::string path, HttpReply reply);

    std::vector<RecordedRequest> Requests() const;
    std::vector<RecordedRequest> RequestsTo(std::string_view path) const;
    // Waits until at least `count` requests have arrived; answers whether they did in time.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;

    // A loopback port nothing listens on: connecting to it is refused.
    static int UnusedPort();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Scheme scheme_;
    int port_ = 0;
};

}  // namespace testing_support
