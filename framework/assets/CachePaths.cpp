/*
 * Builds relative cache paths from URLs and configured names. A temporary file's name joins the
 * readable end of its URL to a hash of the whole URL, so two URLs ending in the same file name
 * still differ unless their hashes agree. Confined paths are checked segment by segment, first the
 * part alone and then the joined result. Nothing here touches the disk or keeps state.
 */
#include "framework/assets/CachePaths.h"

#include "framework/utility/Utf.h"

#include <cstdlib>

namespace Talvex::Assets {
namespace {

constexpr std::size_t kMaxNameBytes = 64;

std::string_view WithoutLeadingSeparators(std::string_view text) {
    while (!text.empty() && (text.front() == '/' || text.front() == '\\')) text.remove_prefix(1);
    return text;
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// Cuts at most `limit` bytes without splitting a UTF-8 sequence.
std::string_view CutUtf8(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text;
    // With a limit of 64 and a three-byte character at bytes 63 to 65, byte 64 is a continuation
    // byte, so the cut steps back to 63 and drops the whole character.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

std::int32_t UrlTextHash(std::string_view url) {
    const std::u16string units = ToUtf16(url);
    // For "a" the first accumulator becomes 5381 * 33 ^ 97 = 177604 and the second stays 5381.
    // File names on disk depend on this result, so changing a step orphans files stored earlier.
    std::uint32_t h1 = 5381;
    std::uint32_t h2 = 5381;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit == 0) break;
        if (i % 2 == 0)
            h1 = (h1 * 33u) ^ unit;
        else
            h2 = (h2 * 33u) ^ unit;
    }
    return static_cast<std::int32_t>(h1 + h2 * 1566083941u);
}

std::string TemporaryBasePath(std::string_view url) {
    const auto slash = url.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? url : url.substr(slash + 1);
    // Only the last extension goes: "a/b.tar.gz" gives "b.tar".
    if (const auto dot = name.find_last_of('.'); dot != std::string_view::npos) name = name.substr(0, dot);
    bool control = false;
    for (char c : name) control = control || IsControl(static_cast<unsigned char>(c));
    if (control) name = {};
    name = CutUtf8(name, kMaxNameBytes);

    const std::int32_t hash = UrlTextHash(url);
    // The most negative value has no positive counterpart and stays as it is.
    const std::int64_t magnitude = hash == INT32_MIN ? hash : std::abs(static_cast<std::int64_t>(hash));
    return std::string(TemporaryFilesRelativePath) + "/" + std::string(name) + "_" + std::to_string(magnitude);
}

bool IsConfinedRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    // A backslash separates folders on Windows, where "..\x" would otherwise pass as one harmless
    // segment.
    if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (true) {
        const auto end = path.find('/', start);
        const auto segment = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // "a//b" and "a/" both produce an empty segment here.
        if (segment.empty() || segment == "." || segment == "..") return false;
        for (char c : segment)
            if (IsControl(static_cast<unsigned char>(c))) return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

std::optional<std::string> ConfinedPath(std::string_view base, std::string_view part) {
    part = WithoutLeadingSeparators(part);
    if (!IsConfinedRelativePath(part)) return std::nullopt;
    std::string path = std::string(base) + "/" + std::string(part);
    // The base has not been checked until now.
    if (!IsConfinedRelativePath(path)) return std::nullopt;
    return path;
}

std::optional<std::string> ConfinedPath(std::string_view base, std::string_view part, std::string_view subPart) {
    auto first = ConfinedPath(base, part);
    if (!first) return std::nullopt;
    return ConfinedPath(*first, subPart);
}

}  // namespace Talvex::Assets
