#pragma once
// Reading the addresses that adverts carry: the parts of an absolute URL, the store page rule of
// the store click target, and the one way links are opened.
#include <optional>
#include <string>
#include <string_view>

namespace Talvex::CrossPromo {

// The host of the web store's pages; an address on it opens the store application instead.
inline constexpr std::string_view kStoreWebHost = "play.google.com";
inline constexpr std::string_view kStoreAppPage = "market://details";

struct AbsoluteUrl {
    std::string scheme;  // lower case
    std::string host;    // as written, without user information or port
    std::string query;   // with its leading '?', or empty
};

// The parts of "scheme://host..."; nothing for a relative or malformed address.
std::optional<AbsoluteUrl> ParseAbsoluteUrl(std::string_view url);

// "market://details" followed by the query for an address whose host is the web store's (equal,
// ignoring case: a host that merely contains the name is someone else's); else the address itself.
std::string StorePageOrSelf(std::string_view url, const AbsoluteUrl& parts);

// Opens an http, https or store address through the platform; anything else is refused and
// logged. Answers whether the platform took it.
bool OpenAdvertLink(std::string_view url);

}  // namespace Talvex::CrossPromo
