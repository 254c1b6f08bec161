/*
 * Decides whether an HTTP request may be sent and whether a redirect may be followed. CheckRequest
 * runs the URL through ParseHttpUrl, then tests method, headers and time-outs, and returns the
 * first refusal it meets. ParseHttpUrl leaves the parsing to libcurl's URL API and hands back a
 * lower-cased scheme and host, so RedirectAllowed can compare schemes exactly.
 */
#include "engine/net/RequestRules.h"

#include "engine/net/CurlLibrary.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace engine::net::detail {
namespace {

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char above 0x7f can be.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), Lower);
    return text;
}

// RFC 9110 token characters: what a method or a header name may be made of.
bool IsToken(std::string_view text) {
    if (text.empty()) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u)) return true;
        return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
    });
}

// A value may hold tabs and visible characters, never a line break that would start a new header.
bool IsHeaderValue(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\t') || u == 0x7f;
    });
}

struct UrlHandleDeleter {
    void operator()(CURLU* handle) const { Curl().url_cleanup(handle); }
};

// libcurl allocates the text it returns, so it is copied and then released with libcurl's own
// free. A part that is missing or cannot be read comes back as an empty string.
std::string Part(CURLU* handle, CURLUPart part) {
    char* text = nullptr;
    if (Curl().url_get(handle, part, &text, 0) != CURLUE_OK || text == nullptr) return {};
    std::string copy(text);
    Curl().free(text);
    return copy;
}

}  // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Sizes are compared first because std::equal reads as many characters from b as a holds.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

std::optional<UrlParts> ParseHttpUrl(const std::string& url) {
    std::unique_ptr<CURLU, UrlHandleDeleter> handle(Curl().url());
    if (!handle) return std::nullopt;
    // No default scheme: "example.com/x" is not taken for http.
    if (Curl().url_set(handle.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return std::nullopt;
    }
    UrlParts parts{Lowered(Part(handle.get(), CURLUPART_SCHEME)), Lowered(Part(handle.get(), CURLUPART_HOST))};
    if (parts.scheme != "http" && parts.scheme != "https") return std::nullopt;
    if (parts.host.empty()) return std::nullopt;
    return parts;
}

// Only https to a non-https scheme is refused; http to https passes. Both sides must come from
// ParseHttpUrl, as the comparison is case-sensitive.
bool RedirectAllowed(const UrlParts& from, const UrlParts& to) {
    return !(from.scheme == "https" && to.scheme != "https");
}

std::optional<Refusal> CheckRequest(const HttpRequest& request) {
    if (!ParseHttpUrl(request.url)) {
        return Refusal{HttpError::RefusedUrl, "only absolute http and https addresses are fetched"};
    }
    if (!IsToken(request.method)) return Refusal{HttpError::InvalidRequest, "the method is not a plain token"};
    for (const auto& [name, value] : request.headers) {
        if (!IsToken(name)) return Refusal{HttpError::InvalidRequest, "a header name is not a plain token"};
        if (!IsHeaderValue(value)) {
            return Refusal{HttpError::InvalidRequest, "a header value holds control characters"};
        }
    }
    // Zero is refused along with negative values.
    if (request.timeout.count() <= 0 || request.connectTimeout.count() <= 0) {
        return Refusal{HttpError::InvalidRequest, "time-outs must be positive"};
    }
    return std::nullopt;
}

}  // namespace engine::net::detail
