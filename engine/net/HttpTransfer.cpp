/*
 * Carries one request through one or more passes on a curl easy handle. Prepare loads the handle,
 * libcurl then fills answer_ through OnHeader and OnBody, and Finished either delivers the result
 * or rewrites request_ and at_ for the next hop and asks for another Prepare. The fixed options
 * are set on the first pass alone, so later passes need the same handle with its options intact.
 * The handle holds pointers to this object, its body and its header list, so the object must
 * outlive the transfer.
 */
#include "engine/net/HttpTransfer.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace engine::net::detail {
namespace {

// Other 3xx answers, such as 300 or 304, are delivered as they are, even when they carry a
// Location.
bool IsFollowedRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The result points into `text`. " close\r\n" gives "close", and text made only of blanks gives an
// empty view.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool Set(CURL* easy, CURLoption option, long value) { return Curl().easy_setopt(easy, option, value) == CURLE_OK; }

}  // namespace

HttpTransfer::HttpTransfer(HttpRequest request, UrlParts target, Clock::time_point deadline, Sink deliver)
    : request_(std::move(request)), at_(std::move(target)), deadline_(deadline), deliver_(std::move(deliver)) {}

// libcurl does not copy a header list, so it has to live as long as the handle may use it. A null
// list is accepted.
HttpTransfer::~HttpTransfer() { Curl().slist_free_all(headerList_); }

bool HttpTransfer::Prepare(CURL* easy) {
    if (firstPass_ && !SetFixedOptions(easy)) return false;
    firstPass_ = false;
    StartNewAnswer();

    // The deadline is absolute, so redirects share one budget. With a 30 s timeout and a 10 s
    // connect timeout, a hop starting after 12 s gets 18000 and 10000 ms; one starting after 25 s
    // gets 5000 ms for both.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
    // libcurl reads a total of 0 as no limit, so a deadline already passed becomes 1 ms and ends
    // as a timeout.
    const long total = std::max<long>(1, static_cast<long>(left.count()));
    const long connect = std::min<long>(total, static_cast<long>(request_.connectTimeout.count()));
    return Curl().easy_setopt(easy, CURLOPT_URL, request_.url.c_str()) == CURLE_OK &&
           Set(easy, CURLOPT_TIMEOUT_MS, total) && Set(easy, CURLOPT_CONNECTTIMEOUT_MS, connect) && SetMethod(easy) &&
           SetHeaders(easy);
}

bool HttpTransfer::SetFixedOptions(CURL* easy) {
    // Without this libcurl may use signals for its timeouts, which does not work in a program with
    // several threads.
    bool ok = Set(easy, CURLOPT_NOSIGNAL, 1L);
    ok = ok && Curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && Curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    // Redirects are followed here, hop by hop, so each target is checked before it is contacted.
    ok = ok && Set(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // The value 2 makes libcurl check that the certificate names the host being contacted.
    ok = ok && Set(easy, CURLOPT_SSL_VERIFYPEER, 1L) && Set(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    ok = ok && Curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody) == CURLE_OK;
    ok = ok && Curl().easy_setopt(easy, CURLOPT_WRITEDATA, this) == CURLE_OK;
    ok = ok && Curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader) == CURLE_OK;
    ok = ok && Curl().easy_setopt(easy, CURLOPT_HEADERDATA, this) == CURLE_OK;
    // Refuses an announced length at once; OnBody catches answers that announce none. A HEAD
    // answer announces the length of a body it does not carry, so it is not held to the cap.
    const auto cap = static_cast<curl_off_t>(
        std::min<std::size_t>(request_.maxBodyBytes, static_cast<std::size_t>(std::numeric_limits<curl_off_t>::max())));
    // The clamp above keeps a huge maxBodyBytes from turning negative in the cast. libcurl takes a
    // cap of 0 as no limit, so then OnBody alone refuses the first byte. Setting this once is
    // enough, because a redirect never turns HEAD into another method.
    if (request_.method != "HEAD") ok = ok && Curl().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, cap) == CURLE_OK;
    return ok;
}

// Runs on every pass because a redirect may have changed the method. After a PUT answered with
// 303, the null custom request is what stops "PUT" from being sent again.
bool HttpTransfer::SetMethod(CURL* easy) {
    const std::string& method = request_.method;
    if (method == "GET") {
        return Set(easy, CURLOPT_HTTPGET, 1L) &&
               Curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, static_cast<char*>(nullptr)) == CURLE_OK;
    }
    if (method == "HEAD") {
        return Set(easy, CURLOPT_NOBODY, 1L) &&
               Curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, static_cast<char*>(nullptr)) == CURLE_OK;
    }
    // Every other method carries the body, even an empty one (then with "Content-Length: 0").
    const char* custom = method == "POST" ? nullptr : method.c_str();
    // The explicit size lets the body contain zero bytes. libcurl keeps only a pointer to the
    // body, so request_.body must not change while the transfer runs. The custom name replaces
    // just the verb of what is otherwise a POST.
    return Curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size())) ==
               CURLE_OK &&
           Curl().easy_setopt(easy, CURLOPT_POSTFIELDS, request_.body.c_str()) == CURLE_OK &&
           Curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, custom) == CURLE_OK;
}

// Rebuilt on every pass, since FollowRedirect may have removed credentials from request_.headers.
bool HttpTransfer::SetHeaders(CURL* easy) {
    Curl().slist_free_all(headerList_);
    headerList_ = nullptr;
    bool expectListed = false;
    for (const auto& [name, value] : request_.headers) {
        expectListed = expectListed || EqualsIgnoringCase(name, "Expect");
        // "Name;" is libcurl's way of sending a header with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        // A failed append returns null and leaves the old list intact; headerList_ still owns it,
        // so the destructor can free it.
        curl_slist* grown = Curl().slist_append(headerList_, line.c_str());
        if (grown == nullptr) return false;
        headerList_ = grown;
    }
    // libcurl would add "Expect: 100-continue" to larger bodies and wait for the server's go-ahead.
    if (!expectListed) {
        // A name with a bare colon tells libcurl to leave out its own header of that name.
        curl_slist* grown = Curl().slist_append(headerList_, "Expect:");
        if (grown == nullptr) return false;
        headerList_ = grown;
    }
    return Curl().easy_setopt(easy, CURLOPT_HTTPHEADER, headerList_) == CURLE_OK;
}

// Without this reset, a redirect's body would stay in front of the next hop's and count towards
// its cap.
void HttpTransfer::StartNewAnswer() {
    answer_ = HttpResponse{};
    bodyTooLarge_ = false;
}

std::size_t HttpTransfer::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<HttpTransfer*>(self);
    const std::size_t bytes = size * count;
    // A body of exactly the cap passes. With a cap of 10 and 8 bytes stored, a chunk of 4 is
    // refused whole.
    if (transfer.answer_.body.size() + bytes > transfer.request_.maxBodyBytes) {
        transfer.bodyTooLarge_ = true;
        return 0;  // anything but `bytes` aborts the transfer
    }
    transfer.answer_.body.append(data, bytes);
    return bytes;
}

// libcurl passes one complete header line per call, without a terminating zero, so the length
// comes from the arguments.
std::size_t HttpTransfer::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto& answer = static_cast<HttpTransfer*>(self)->answer_;
    const std::size_t bytes = size * count;
    const std::string_view line(data, bytes);
    if (line.starts_with("HTTP/")) {
        // A new status line: an interim answer (100 Continue) or the next one after it.
        answer.headers.clear();
        answer.location.clear();
        return bytes;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return bytes;
    std::string name(Trimmed(line.substr(0, colon)));
    std::string value(Trimmed(line.substr(colon + 1)));
    if (answer.location.empty() && EqualsIgnoringCase(name, "Location")) answer.location = value;
    answer.headers.emplace_back(std::move(name), std::move(value));
    return bytes;
}

CurlTransfer::Next HttpTransfer::Finished(CURL* easy, CURLcode code) {
    // No exchange took place here, so there is nothing to ask the handle about.
    if (easy == nullptr || code == CURLE_FAILED_INIT) return Fail(HttpError::HttpLayer, "the transfer could not start");
    long status = 0;
    Curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    answer_.status = status;
    const char* effective = nullptr;
    // The string belongs to the handle, so it is copied.
    if (Curl().easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective != nullptr) {
        answer_.effectiveUrl = effective;
    }

    switch (code) {
        case CURLE_OK:
            break;
        case CURLE_OPERATION_TIMEDOUT:
            return Fail(HttpError::TimedOut, Curl().easy_strerror(code));
        case CURLE_FILESIZE_EXCEEDED:
            return Fail(HttpError::BodyTooLarge, "the answer is larger than allowed");
        case CURLE_WRITE_ERROR:
            // libcurl reports the same code whenever a callback refuses data; the flag tells the
            // size cap apart from other causes.
            if (bodyTooLarge_) return Fail(HttpError::BodyTooLarge, "the answer is larger than allowed");
            return Fail(HttpError::HttpLayer, Curl().easy_strerror(code));
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return Fail(HttpError::RefusedUrl, Curl().easy_strerror(code));
        default:
            return Fail(HttpError::HttpLayer, Curl().easy_strerror(code));
    }

    // A redirect status without a Location is an ordinary answer and is delivered with its status.
    if (request_.followRedirects && IsFollowedRedirect(status) && !answer_.location.empty()) {
        return FollowRedirect(easy, status);
    }
    return Complete(std::move(answer_));
}

// Every check comes before the first change to request_ or at_, so a refused hop leaves both as
// they were.
CurlTransfer::Next HttpTransfer::FollowRedirect(CURL* easy, long status) {
    // libcurl resolves a relative Location against the address it came from.
    const char* resolved = nullptr;
    Curl().easy_getinfo(easy, CURLINFO_REDIRECT_URL, &resolved);
    if (resolved == nullptr) return Fail(HttpError::HttpLayer, "the redirect address does not parse");
    auto next = ParseHttpUrl(resolved);
    if (!next) return Fail(HttpError::RefusedUrl, "redirect to an address other than http or https refused");
    if (!RedirectAllowed(at_, *next)) return Fail(HttpError::RefusedUrl, "redirect from https to http refused");
    // The tenth redirect is still followed; the eleventh fails.
    if (++hops_ > kMaxRedirects) return Fail(HttpError::HttpLayer, "too many redirects");
    if (Clock::now() >= deadline_) return Fail(HttpError::TimedOut, "timed out while following redirects");

    // What browsers (and libcurl) do: 303 turns any method but HEAD into GET; 301 and 302 turn a POST
    // into GET; 307 and 308 repeat the request as it was.
    const bool toGet =
        (status == 303 && request_.method != "HEAD") || ((status == 301 || status == 302) && request_.method == "POST");
    // A DELETE answered with 302 stays a DELETE and keeps its body; answered with 303 it becomes a
    // GET without one.
    if (toGet) {
        request_.method = "GET";
        request_.body.clear();
    }
    // Credentials stay with the host they were meant for.
    if (next->host != at_.host) {
        // The headers are erased for good: a chain that leaves a host and later returns to it does
        // not get them back.
        std::erase_if(request_.headers, [](const auto& header) {
            return EqualsIgnoringCase(header.first, "Authorization") || EqualsIgnoringCase(header.first, "Cookie");
        });
    }
    request_.url = resolved;
    // Comes after the host comparison, which needs the old address. The next hop is judged against
    // this one.
    at_ = std::move(*next);
    return Next::Again;
}

CurlTransfer::Next HttpTransfer::Fail(HttpError error, std::string text) {
    HttpResponse response = std::move(answer_);
    // A partial or refused body must never be taken for the answer.
    response.body.clear();
    // Other errors keep the status received, so a refused redirect can still report 302. Headers
    // and location are kept in every case.
    if (error == HttpError::HttpLayer) response.status = 0;
    response.error = error;
    response.errorText = std::move(text);
    return Complete(std::move(response));
}

CurlTransfer::Next HttpTransfer::Complete(HttpResponse response) {
    // The sink is emptied before it is called, so a second completion would deliver nothing.
    if (deliver_) std::exchange(deliver_, nullptr)(std::move(response));
    return Next::Done;
}

}  // namespace engine::net::detail
