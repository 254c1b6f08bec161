/*
 * Builds the common requests, names the errors and looks up answer headers, all without touching
 * libcurl.
 */
#include "engine/net/HttpClient.h"

#include "engine/net/RequestRules.h"

namespace engine::net {

// The method, timeouts and body cap keep the defaults declared in HttpRequest.
HttpRequest HttpRequest::Get(std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    return request;
}

HttpRequest HttpRequest::PostJson(std::string url, std::string json) {
    HttpRequest request;
    request.url = std::move(url);
    request.method = "POST";
    request.body = std::move(json);
    request.headers.emplace_back("Content-Type", "application/json");
    return request;
}

const char* ToString(HttpError error) {
    switch (error) {
        case HttpError::None:
            return "none";
        case HttpError::HttpLayer:
            return "http layer";
        case HttpError::TimedOut:
            return "timed out";
        case HttpError::Cancelled:
            return "cancelled";
        case HttpError::BodyTooLarge:
            return "body too large";
        case HttpError::RefusedUrl:
            return "refused url";
        case HttpError::InvalidRequest:
            return "invalid request";
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers can warn
    // when a new error lacks a name.
    return "unknown";
}

// The view points into `headers`, so it must not outlive the response. A missing header and an
// empty one look the same.
std::string_view HttpResponse::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (detail::EqualsIgnoringCase(key, name)) return value;
    }
    return {};
}

}  // namespace engine::net
