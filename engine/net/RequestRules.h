#pragma once
// What the client agrees to send and where it agrees to be redirected. Internal to engine/net.
#include "engine/net/HttpClient.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine::net::detail {

bool EqualsIgnoringCase(std::string_view a, std::string_view b);

struct UrlParts {
    std::string scheme;  // "http" or "https"
    std::string host;    // lower case
};

// The scheme and host of an absolute http or https URL; nothing for any other scheme or a URL that
// does not parse.
std::optional<UrlParts> ParseHttpUrl(const std::string& url);

// A redirect may not leave http/https (ParseHttpUrl already refuses that) nor step down from https.
bool RedirectAllowed(const UrlParts& from, const UrlParts& to);

struct Refusal {
    HttpError error;
    std::string text;
};

// Why the request cannot be sent as given, or nothing when it can.
std::optional<Refusal> CheckRequest(const HttpRequest& request);

}  // namespace engine::net::detail
