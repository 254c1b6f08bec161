/*
 * Turns a plain path or a file URL into a local path, or explains in error why it can't. Plain
 * paths come back unchanged, with no percent decoding. Only the text is examined, so a result
 * doesn't mean that the file exists.
 */
#include "engine/media/LocalPath.h"

#include <cctype>

namespace engine::media {
namespace {

// The scheme of an RFC 3986 URL ("http" of "http://x"), or empty when the text is a path.
std::string_view SchemeOf(std::string_view s) {
    // A scheme starts with a letter and must reach its colon before any other foreign character:
    // "dir/a:b" stops at the slash and counts as a path. The casts keep negative char values out
    // of the ctype functions.
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return {};
    for (std::size_t i = 1; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == ':') return s.substr(0, i);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
    }
    return {};
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> PercentDecoded(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // A digit beyond the end counts as -1, so "%4" at the end fails like "%zz".
        const int hi = i + 1 < s.size() ? HexValue(s[i + 1]) : -1;
        const int lo = i + 2 < s.size() ? HexValue(s[i + 2]) : -1;
        if (hi < 0 || lo < 0) return std::nullopt;
        const char c = static_cast<char>(hi * 16 + lo);
        // "%00" passes the caller's NUL check, which sees the text before decoding, so it is
        // refused here.
        if (c == '\0') return std::nullopt;
        out += c;
        // Skips the two digits; the loop steps past the percent sign.
        i += 2;
    }
    return out;
}

}  // namespace

std::optional<std::string> LocalPathOf(std::string_view source, std::string& error) {
    if (source.empty()) {
        error = "no video file given";
        return std::nullopt;
    }
    if (source.find('\0') != std::string_view::npos) {
        error = "the video path holds a NUL byte";
        return std::nullopt;
    }
    const std::string_view scheme = SchemeOf(source);
    if (scheme.empty()) return std::string(source);
    if (!EqualsNoCase(scheme, "file")) {
        error = "only local files are played, not \"" + std::string(scheme) + ":\" sources";
        return std::nullopt;
    }
    std::string_view rest = source.substr(scheme.size() + 1);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        // Only the local host: "file:///p" or "file://localhost/p".
        const std::size_t slash = rest.find('/');
        const std::string_view host = rest.substr(0, slash);
        if (slash == std::string_view::npos || (!host.empty() && !EqualsNoCase(host, "localhost"))) {
            error = "a file URL must name a path on this machine";
            return std::nullopt;
        }
        rest.remove_prefix(slash);
    }
    // Also covers URLs without a host part: "file:/p" passes, "file:p" doesn't.
    if (!rest.starts_with('/')) {
        error = "a file URL must hold an absolute path";
        return std::nullopt;
    }
    // Cut before decoding, so that "%3F" stays a question mark in the name: "/a%3Fb?x" gives
    // "/a?b".
    const std::size_t cut = rest.find_first_of("?#");
    auto path = PercentDecoded(rest.substr(0, cut));
    if (!path) {
        error = "the file URL holds a bad escape";
        return std::nullopt;
    }
    return path;
}

}  // namespace engine::media
