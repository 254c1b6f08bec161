/*
 * Both directions work one code point at a time, joining or splitting surrogate pairs here and
 * leaving the UTF-8 bytes to the engine's codec.
 */
#include "framework/utility/Utf.h"

#include "engine/core/Utf8.h"

namespace Talvex {
namespace {

// U+1F600 less 0x10000 is 0xF600: the top ten bits (0x3D) give D83D, the low ten (0x200) give
// DE00.
void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

}  // namespace

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // The bounds test sends a high surrogate at the end of the text to the replacement branch.
        // D83D followed by 'A' gives U+FFFD, and 'A' is then read normally.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = engine::kReplacementCharacter;
        }
        engine::AppendUtf8(out, c);
    }
    return out;
}

std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    char32_t c;
    for (std::size_t i = 0; engine::NextUtf8(text, i, c);) AppendUtf16(out, c);
    return out;
}

// Empty text yields an empty string, not nullopt; errorOffset is written only on failure.
std::optional<std::u16string> ToUtf16Strict(std::string_view text, std::size_t* errorOffset) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c;
        if (!engine::DecodeUtf8Step(text, i, c)) {
            if (errorOffset) *errorOffset = i;
            return std::nullopt;
        }
        AppendUtf16(out, c);
    }
    return out;
}

}  // namespace Talvex
