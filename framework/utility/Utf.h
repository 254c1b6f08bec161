#pragma once
// Conversions between the engine's UTF-8 text and UTF-16 units, through the
// engine's codec (engine/core/Utf8.h).
#include <optional>
#include <string>
#include <string_view>

namespace Talvex {

// Lone surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view text);
// Invalid UTF-8 becomes U+FFFD, one per maximal invalid subpart.
std::u16string ToUtf16(std::string_view text);
// nullopt for invalid UTF-8; errorOffset receives the byte offset where the
// first malformed sequence starts.
std::optional<std::u16string> ToUtf16Strict(std::string_view text, std::size_t* errorOffset = nullptr);

}  // namespace Talvex
