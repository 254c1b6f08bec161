#pragma once
// UTF-8 encoding and decoding, one code point at a time.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Appends the UTF-8 form of c.
void AppendUtf8(std::string& out, char32_t c);
// Decodes one code point at i and moves i past it. Overlong forms, surrogates,
// values past U+10FFFF and cut-short sequences are refused: false, i unchanged.
bool DecodeUtf8Step(std::string_view s, std::size_t& i, char32_t& out);

}  // namespace engine
