#pragma once
// Names in the asset cache. Every relative path built from configuration or from a server URL goes
// through here and stays inside the cache folder: absolute paths, "..", ".", NUL, backslashes and
// empty parts are refused.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Talvex::Assets {

inline constexpr const char* ResourcesRelativePath = "AssetBundles";
inline constexpr const char* TemporaryFilesRelativePath = "Temp";
inline constexpr const char* MetaExtension = ".meta";

// The 32-bit text hash of a URL over its UTF-16 code units (up to the first unit 0): two
// accumulators from 5381 take the units alternately, each step acc = acc * 33 ^ unit, and the hash
// is h1 + h2 * 1566083941, all modulo 2^32.
std::int32_t UrlTextHash(std::string_view url);

// "Temp/<name>_<|hash|>": <name> is the URL's file name without its extension, at most 64 bytes;
// a name holding control characters is left out ("Temp/_<hash>"). The absolute value of the most
// negative hash keeps its minus sign.
std::string TemporaryBasePath(std::string_view url);

// Joins `base` with each part (a part may hold "/"-separated segments) after leading separators
// are removed; nothing when a segment is refused or a part is empty.
std::optional<std::string> ConfinedPath(std::string_view base, std::string_view part);
std::optional<std::string> ConfinedPath(std::string_view base, std::string_view part, std::string_view subPart);

// A relative path whose every segment is acceptable.
bool IsConfinedRelativePath(std::string_view path);

}  // namespace Talvex::Assets
