/*
 * Splits and checks advert addresses as plain text, without decoding anything, and opens the ones
 * that the platform classes as web or store links. Parsing and opening are separate paths that
 * share only the scheme helpers: OpenAdvertLink() does not need a parsed address.
 */
#include "framework/crosspromo/Links.h"

#include <algorithm>
#include <cctype>

#include "framework/logging/Log.h"
#include "platform/LinkOpener.h"

namespace Talvex::CrossPromo {
namespace {

// The casts matter because std::tolower is undefined for negative values, which a plain char can
// hold for bytes above 127.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A letter first, then letters, digits, '+', '-' or '.': "market" passes, while "1a" and an empty
// text do not.
bool IsSchemeText(std::string_view scheme) {
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme.front()))) return false;
    return std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

// Takes whatever stands before the first colon without checking it, so callers test the result or
// the text with IsSchemeText().
std::string SchemeOf(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos) return {};
    std::string scheme(url.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

}  // namespace

std::optional<AbsoluteUrl> ParseAbsoluteUrl(std::string_view url) {
    const auto separator = url.find("://");
    if (separator == std::string_view::npos || !IsSchemeText(url.substr(0, separator))) return std::nullopt;
    // One space or control character anywhere refuses the whole address. The unsigned comparison
    // lets bytes above 127 pass.
    if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; }))
        return std::nullopt;
    AbsoluteUrl parts;
    parts.scheme = SchemeOf(url);
    const std::string_view rest = url.substr(separator + 3);
    const auto authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    // The last '@' ends the user information: "user@host:80" becomes "host:80", and the port is
    // cut off below.
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        // A bracketed IPv6 host is full of colons, so it ends at its bracket: "[::1]:80" gives
        // "[::1]".
        parts.host = std::string(authority.substr(0, close + 1));
    } else {
        parts.host = std::string(authority.substr(0, authority.find(':')));
    }
    if (parts.host.empty()) return std::nullopt;
    if (authorityEnd != std::string_view::npos) {
        std::string_view tail = rest.substr(authorityEnd);
        // The fragment goes first, because a '?' after '#' belongs to it: "/a?b=1#c" leaves the
        // query "?b=1", and "/a#c?b=1" leaves none.
        tail = tail.substr(0, tail.find('#'));
        if (const auto question = tail.find('?'); question != std::string_view::npos)
            parts.query = std::string(tail.substr(question));
    }
    return parts;
}

// `parts` must come from the same `url`. Only the query survives the change to the store page;
// path and fragment are dropped.
std::string StorePageOrSelf(std::string_view url, const AbsoluteUrl& parts) {
    if (EqualsIgnoringCase(parts.host, kStoreWebHost)) {
        std::string page;
        page.reserve(kStoreAppPage.size() + parts.query.size());
        page.append(kStoreAppPage).append(parts.query);
        return page;
    }
    return std::string(url);
}

bool OpenAdvertLink(std::string_view url) {
    const std::string scheme = SchemeOf(url);
    // Only a short word of the address goes to the log: the rest may carry tracking identifiers.
    const bool printable = IsSchemeText(scheme) && scheme.size() <= 16;
    const bool web = platform::LinkOpener::IsWebLink(url);
    // A refused link returns false before the platform is asked to open anything.
    if (!web && !platform::LinkOpener::IsStoreLink(url)) {
        if (printable)
            Log::WarningFormat("[cp] Refused to open a link with the scheme '{0}'", scheme);
        else
            Log::Warning("[cp] Refused to open a link without a usable scheme");
        return false;
    }
    return platform::LinkOpener::OpenLink(url);
}

}  // namespace Talvex::CrossPromo
