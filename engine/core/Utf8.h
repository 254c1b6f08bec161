#pragma once
// The engine's UTF-8 codec; everything that reads or writes UTF-8 goes
// through it, so malformed text is treated the same everywhere.
//
// Malformed input is replaced the way Unicode recommends ("U+FFFD substitution
// of maximal subparts"): each maximal subpart of an ill-formed sequence
// (the longest run that starts like a well-formed sequence, or else one
// byte) becomes one U+FFFD. So "\xE2\x88" (cut short) is one U+FFFD, "\xFF"
// is one, and "\xF0\x80\x80" (no valid sequence starts F0 80) is three.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Appends the UTF-8 form of c (surrogates and values past U+10FFFF as U+FFFD).
void AppendUtf8(std::string& out, char32_t c);
// Decodes the code point at i and moves i past it; a malformed sequence reads
// as U+FFFD and i moves past its maximal subpart. False (i unchanged) at the end.
bool NextUtf8(std::string_view s, std::size_t& i, char32_t& out);
// Strict: decodes one well-formed code point at i and moves i past it. Overlong
// forms, surrogates, values past U+10FFFF and cut-short sequences are refused:
// false, i unchanged.
bool DecodeUtf8Step(std::string_view s, std::size_t& i, char32_t& out);

std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace engine
