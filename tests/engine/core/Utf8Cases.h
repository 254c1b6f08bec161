#pragma once
// Well-formed and malformed UTF-8 with the code points every decoder of the
// project must read from it: each maximal invalid subpart (the longest run
// that begins a well-formed sequence, or else one byte) is one U+FFFD.
#include <string>
#include <string_view>
#include <vector>

namespace utf8_cases {

struct Case {
    const char* what;
    std::string bytes;
    std::u32string decoded;
    bool wellFormed;
};

inline const std::vector<Case>& Cases() {
    static const std::vector<Case> cases{
        {"ascii", "ok", U"ok", true},
        {"two, three and four bytes", "\xC3\xA9\xE2\x88\x9E\xF0\x9F\x98\x80", U"\u00E9\u221E\U0001F600", true},
        {"largest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF", true},
        {"lone continuation byte",
         "a\x80"
         "b",
         U"a\uFFFDb", false},
        {"two continuation bytes", "\x80\xBF", U"\uFFFD\uFFFD", false},
        {"byte never used",
         "\xFF"
         "a\xFE",
         U"\uFFFDa\uFFFD", false},
        {"cut short at the end", "b\xE2\x88", U"b\uFFFD", false},
        {"cut short by a new character",
         "\xE2\x88"
         "a\xF0\x9F\x98"
         "b",
         U"\uFFFDa\uFFFDb", false},
        {"cut short by another lead byte", "\xE2\xC3\xA9", U"\uFFFD\u00E9", false},
        {"overlong two bytes", "\xC0\xAF", U"\uFFFD\uFFFD", false},
        {"overlong three bytes", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD", false},
        {"overlong four bytes", "\xF0\x80\x80\xAF", U"\uFFFD\uFFFD\uFFFD\uFFFD", false},
        {"surrogate",
         "\xED\xA0\x80"
         "x",
         U"\uFFFD\uFFFD\uFFFDx", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", false},
        {"five-byte form", "\xF8\x88\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", false},
        {"valid prefix then a bad byte", "\xF1\x80\x41", U"\uFFFDA", false},
    };
    return cases;
}

}  // namespace utf8_cases
