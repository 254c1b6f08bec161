#pragma once
// Asynchronous HTTP for the layers above: one worker thread drives a libcurl multi handle, each
// request gets its own easy handle, and every result comes back on the main thread through
// engine::MainThreadQueue (drained by the host's pump once per frame).
//
//   auto self = engine::Ref<Fetcher>(this);
//   engine::net::HttpClient::Shared().Send(engine::net::HttpRequest::Get(url), [self](HttpResponse r) {
//       if (auto* fetcher = self.get()) fetcher->OnFetched(std::move(r));
//   });
//
// Guarantees:
// - `onDone` runs exactly once per accepted `Send`, on the thread that drains the main-thread
//   queue, never inside `Send` or `Cancel`. The one exception is a client that shuts down (its
//   destructor, `ShutdownShared`, a process reset, exit): pending callbacks are then dropped.
// - The client does not know who owns a callback. Capture weak handles (engine::Ref, weak_ptr) and
//   check them on entry, so a result for a destroyed owner does nothing.
// - Only http and https URLs are fetched. Redirects, when followed, stay on http/https and never go
//   from https to http. TLS peers are always verified.
// - Nothing logged carries a query string or a header value.
//
// `Send` and `Cancel` may be called from any thread. libcurl is opened by the first request that
// is sent (not by creating a client), so a run that sends none never maps it.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::net {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    static constexpr std::chrono::milliseconds kDefaultTimeout{30'000};
    static constexpr std::chrono::milliseconds kDefaultConnectTimeout{10'000};
    static constexpr std::size_t kDefaultMaxBodyBytes = 8u * 1024u * 1024u;

    std::string url;
    // "GET", "POST", "HEAD", "PUT", "DELETE" or another plain token.
    std::string method = "GET";
    // Sent with every method but GET and HEAD.
    std::string body;
    // Sent as given; no "Expect" header is sent unless one is listed here.
    HttpHeaders headers;
    // When false the first answer is returned as it is, with its raw `Location` header. When true,
    // up to 10 redirects are followed as browsers do (301/302 turn a POST into a GET, 303 any
    // method but HEAD; 307/308 repeat the request); "Authorization" and "Cookie" are not sent on
    // to another host.
    bool followRedirects = true;
    // From `Send` to the last byte: connection and redirects included.
    std::chrono::milliseconds timeout = kDefaultTimeout;
    std::chrono::milliseconds connectTimeout = kDefaultConnectTimeout;
    // The transfer is aborted once the answer's body grows past this, or at once when its
    // announced length does (BodyTooLarge). HEAD answers carry no body and are not held to it.
    std::size_t maxBodyBytes = kDefaultMaxBodyBytes;

    static HttpRequest Get(std::string url);
    // A POST of `json` with "Content-Type: application/json".
    static HttpRequest PostJson(std::string url, std::string json);
};

enum class HttpError : std::uint8_t {
    None,
    // No usable answer: connection refused, DNS, TLS, a broken reply, too many redirects. Status is 0.
    HttpLayer,
    TimedOut,
    Cancelled,
    // The answer's body passed the request's `maxBodyBytes`; the body is dropped.
    BodyTooLarge,
    // Not http/https, malformed, or a redirect to another scheme or from https to http.
    RefusedUrl,
    // A method or header that cannot be sent as given (control characters, empty names).
    InvalidRequest,
};

const char* ToString(HttpError error);

struct HttpResponse {
    // The HTTP status of the last answer received; 0 when none was.
    long status = 0;
    std::string body;
    // The last answer's headers in the order received (after redirects: the final answer's).
    HttpHeaders headers;
    // The raw `Location` header of the last answer, exactly as sent (not resolved).
    std::string location;
    // The URL of the last answer, after any redirects followed.
    std::string effectiveUrl;
    HttpError error = HttpError::None;
    // A short description of the failure; empty on success. Carries no URL.
    std::string errorText;

    // A complete answer with a 2xx status.
    bool ok() const { return error == HttpError::None && status >= 200 && status < 300; }
    // The first header of that name (case-insensitive), or empty.
    std::string_view Header(std::string_view name) const;
};

using RequestId = std::uint64_t;
inline constexpr RequestId kNoRequest = 0;

class HttpClient {
public:
    using Callback = std::function<void(HttpResponse)>;

    HttpClient();
    // Stops the worker, aborts every transfer and drops their callbacks.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts the request. A request refused before it starts (scheme, method, headers) still
    // answers through the queue with its error. Answers kNoRequest only when `onDone` is empty.
    RequestId Send(HttpRequest request, Callback onDone);
    // The callback of a request not yet delivered reports Cancelled (status 0), through the queue
    // like any result; a result already on its way is discarded. Unknown or finished ids: nothing.
    void Cancel(RequestId id);
    void CancelAll();
    // Requests sent whose callbacks have not run yet.
    std::size_t Pending() const;

    // The process-wide client, created on first use. Its worker stops at a process reset and at
    // exit; the next use starts a fresh one. Do not keep the reference across frames: ask again.
    static HttpClient& Shared();
    // Stops the shared client and drops its pending callbacks. Main thread, while no other thread
    // is using the shared client (the process reset calls it).
    static void ShutdownShared();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::net
