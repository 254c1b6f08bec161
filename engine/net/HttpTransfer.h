#pragma once
// One HTTP request on the worker: its easy-handle options, the answer as it arrives, and the
// redirects it follows itself, so every hop is checked before anything is sent to it.
// Internal to engine/net.
#include "engine/net/CurlWorker.h"
#include "engine/net/HttpClient.h"
#include "engine/net/RequestRules.h"

#include <chrono>
#include <functional>

namespace engine::net::detail {

class HttpTransfer final : public CurlTransfer {
public:
    using Clock = std::chrono::steady_clock;
    using Sink = std::function<void(HttpResponse)>;

    static constexpr int kMaxRedirects = 10;

    // `target` is `request.url` already parsed; `deliver` is called once, on the worker thread.
    HttpTransfer(HttpRequest request, UrlParts target, Clock::time_point deadline, Sink deliver);
    ~HttpTransfer() override;
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    bool Prepare(CURL* easy) override;
    Next Finished(CURL* easy, CURLcode code) override;

private:
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);

    bool SetFixedOptions(CURL* easy);
    bool SetHeaders(CURL* easy);
    bool SetMethod(CURL* easy);
    Next FollowRedirect(CURL* easy, long status);
    Next Fail(HttpError error, std::string text);
    Next Complete(HttpResponse response);
    void StartNewAnswer();

    HttpRequest request_;
    UrlParts at_;
    Clock::time_point deadline_;
    Sink deliver_;
    bool firstPass_ = true;
    int hops_ = 0;
    curl_slist* headerList_ = nullptr;

    HttpResponse answer_;
    bool bodyTooLarge_ = false;
};

}  // namespace engine::net::detail
