/*
 * Changes letter case by culture and detects right-to-left characters. The case functions convert
 * UTF-8 to an ICU string, apply locale rules and convert back, with ToCase choosing among them by
 * format. The right-to-left checks look code points up in the fixed range table instead, and both
 * text forms stop at the first match or throw on a malformed sequence met before it.
 */
#include "framework/utility/TextUtility.h"

#include "engine/core/Utf8.h"
#include "framework/utility/RightToLeftRanges.h"
#include "framework/utility/Utf.h"

#include <fmt/format.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <algorithm>
#include <iterator>
#include <vector>

namespace Talvex {
namespace {

// An empty culture means ICU's default locale. A language tag such as "tr-TR" is tried first; one
// that fails or yields no language goes to ICU's own locale-name parser, which takes forms such as
// "tr_TR".
icu::Locale LocaleFor(std::string_view culture) {
    if (culture.empty()) return icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale =
        icu::Locale::forLanguageTag(icu::StringPiece(culture.data(), static_cast<int32_t>(culture.size())), status);
    if (U_SUCCESS(status) && !locale.isBogus() && *locale.getLanguage() != '\0') return locale;
    return icu::Locale(std::string(culture).c_str());
}

// Text goes in and out of ICU through the engine's codec, so malformed input
// is replaced as everywhere else rather than by ICU's own rules.
icu::UnicodeString FromUtf8(std::string_view text) {
    const std::u16string units = ToUtf16(text);
    return icu::UnicodeString(units.data(), static_cast<int32_t>(units.size()));
}

std::string Utf8Of(const icu::UnicodeString& text) {
    return ToUtf8(std::u16string_view(text.getBuffer(), static_cast<std::size_t>(text.length())));
}

// Index of the first code point that is not white space, or -1.
int32_t FirstNonWhiteSpace(const icu::UnicodeString& s) {
    // Steps by code point, so a surrogate pair is tested as one character.
    for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1))
        if (!u_isUWhiteSpace(s.char32At(i))) return i;
    return -1;
}

// Narrows both ends inward; text of only white space leaves begin equal to end and gives an empty
// string.
icu::UnicodeString Trimmed(const icu::UnicodeString& s) {
    int32_t begin = 0;
    int32_t end = s.length();
    while (begin < end && u_isUWhiteSpace(s.char32At(begin))) begin = s.moveIndex32(begin, 1);
    while (end > begin) {
        const int32_t previous = s.moveIndex32(end, -1);
        if (!u_isUWhiteSpace(s.char32At(previous))) break;
        end = previous;
    }
    return icu::UnicodeString(s, begin, end - begin);
}

// Cuts at each delimiter from left to right and keeps empty pieces: "a..b" with "." gives "a", ""
// and "b".
std::vector<icu::UnicodeString> Split(const icu::UnicodeString& s, const icu::UnicodeString& delimiter) {
    std::vector<icu::UnicodeString> pieces;
    if (delimiter.isEmpty()) {
        pieces.push_back(s);
        return pieces;
    }
    int32_t start = 0;
    while (true) {
        const int32_t found = s.indexOf(delimiter, start);
        if (found < 0) {
            pieces.push_back(icu::UnicodeString(s, start));
            return pieces;
        }
        pieces.push_back(icu::UnicodeString(s, start, found - start));
        start = found + delimiter.length();
    }
}

std::string HexDump(std::u16string_view text) {
    std::string dump;
    for (const char16_t unit : text) {
        if (!dump.empty()) dump.push_back(' ');
        // Four digits per UTF-16 unit, so U+05D0 shows as 05D0 and a character beyond U+FFFF as
        // two groups.
        dump += fmt::format("{:04X}", static_cast<unsigned>(unit));
    }
    return dump;
}

// From the fixed table, not from ICU, so the answer does not change with the machine's ICU.
bool HasRightToLeftClass(char32_t c) {
    const auto ranges = RightToLeftRanges();
    // Finds the first range starting after c; the one before it is the only range that can hold c,
    // because the table is sorted and disjoint. If there is none before it, c precedes the whole
    // table.
    const auto after = std::upper_bound(ranges.begin(), ranges.end(), c,
                                        [](char32_t value, const CodePointRange& r) { return value < r.first; });
    return after != ranges.begin() && c <= std::prev(after)->last;
}

std::runtime_error ValidationError(const std::string& original, const std::string& hexDump, const std::string& inner) {
    return std::runtime_error("Exception in Right-To-Left text validation.\nOriginal string:\n" + original +
                              "\nHex string dump:\n" + hexDump + "\nInner exception:\n" + inner);
}

}  // namespace

std::string TextUtility::ToUpper(std::string_view item, std::string_view culture) {
    auto text = FromUtf8(item);
    text.toUpper(LocaleFor(culture));
    return Utf8Of(text);
}

std::string TextUtility::ToLower(std::string_view item, std::string_view culture) {
    auto text = FromUtf8(item);
    text.toLower(LocaleFor(culture));
    return Utf8Of(text);
}

std::string TextUtility::ToCase(std::string_view item, TextCaseFormat format, std::string_view culture) {
    switch (format) {
        case TextCaseFormat::Raw:
            return std::string(item);
        case TextCaseFormat::UpperCase:
            return ToUpper(item, culture);
        case TextCaseFormat::LowerCase:
            return ToLower(item, culture);
        case TextCaseFormat::SentenceCase:
            return ToSentenceCase(item, ".", culture);
        case TextCaseFormat::TitleCase:
            return ToTitleCase(item, culture);
    }
    throw ArgumentOutOfRangeException("format", "Unsupported TextCaseFormat");
}

// Trims the text, splits it at the delimiter, then in each piece raises the first character that
// is not white space and lowers the rest: "hELLO. wORLD." gives "Hello. World." White space before
// a later sentence is kept.
std::string TextUtility::ToSentenceCase(std::string_view item, std::string_view delimiter, std::string_view culture) {
    if (item.empty()) return std::string(item);
    const icu::UnicodeString text = Trimmed(FromUtf8(item));
    if (text.isEmpty()) return {};
    const icu::UnicodeString delim = FromUtf8(delimiter);
    // Decides both how many pieces count as sentences and whether the last one gets its delimiter
    // back.
    const bool endsWithDelimiter = !delim.isEmpty() && text.endsWith(delim);
    const auto pieces = Split(text, delim);
    // Text ending with the delimiter leaves an empty last piece: it is not a sentence.
    const std::size_t count = endsWithDelimiter ? pieces.size() - 1 : pieces.size();
    const icu::Locale locale = LocaleFor(culture);

    icu::UnicodeString result;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& piece = pieces[i];
        // A piece of only white space adds no text, but its delimiter stays: "wait... WHAT" keeps "...".
        if (const int32_t first = FirstNonWhiteSpace(piece); first >= 0) {
            // Moves by a whole code point, so a surrogate pair is not cut between head and rest.
            const int32_t next = piece.moveIndex32(first, 1);
            icu::UnicodeString head(piece, first, next - first);
            icu::UnicodeString rest(piece, next);
            head.toUpper(locale);
            rest.toLower(locale);
            result.append(icu::UnicodeString(piece, 0, first)).append(head).append(rest);
        }
        // Split removed the delimiters; each goes back between pieces, and after the last one if
        // the text ended with it.
        if (i + 1 < count || endsWithDelimiter) result.append(delim);
    }
    return Utf8Of(result);
}

std::string TextUtility::ToTitleCase(std::string_view item, std::string_view culture) {
    auto text = FromUtf8(item);
    text.toLower(LocaleFor(culture));
    // With a null iterator ICU finds the title-case boundaries itself.
    text.toTitle(nullptr, icu::Locale::getDefault());
    return Utf8Of(text);
}

std::string TextUtility::GetNonWrappedVisualStringFromBdiString(std::string_view text, bool, TextCaseFormat caseFormat,
                                                                std::string_view cultureInfo) {
    return ToCase(text, caseFormat, cultureInfo);
}

// Empty text answers false whatever the position; otherwise the position must lie inside the text
// and at the start of a character.
bool TextUtility::IsCharacterRAndAlCat(std::u16string_view text, std::size_t positionInText) {
    if (text.empty()) return false;
    if (positionInText >= text.size()) throw std::out_of_range("positionInText is outside the text");
    char32_t c = text[positionInText];
    if (c >= 0xDC00 && c <= 0xDFFF)
        throw std::invalid_argument("Found a low surrogate char without a preceding high surrogate");
    if (c >= 0xD800 && c <= 0xDBFF) {
        if (positionInText + 1 >= text.size() || text[positionInText + 1] < 0xDC00 || text[positionInText + 1] > 0xDFFF)
            throw std::invalid_argument("Found a high surrogate char without a following low surrogate");
        // Joins the pair: D802 DD00 gives 0x10000 + (0x2 << 10) + 0x100 = 0x10900.
        c = 0x10000 + ((c - 0xD800) << 10) + (text[positionInText + 1] - 0xDC00);
    }
    return HasRightToLeftClass(c);
}

bool TextUtility::IsAnyCharacterRightToLeft(std::u16string_view text) {
    if (text.empty()) return false;
    for (std::size_t i = 0; i < text.size();) {
        try {
            if (IsCharacterRAndAlCat(text, i)) return true;
        } catch (const std::exception& e) {
            // Wraps the error with the whole text and its units, since the inner message contains
            // neither.
            throw ValidationError(ToUtf8(text), HexDump(text), e.what());
        }
        // Steps over the low half of a pair, which would be rejected as a lone low surrogate if
        // visited.
        const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size();
        i += pair ? 2 : 1;
    }
    return false;
}

// Walks in order like the UTF-16 form: a right-to-left character before a malformed sequence
// answers true; the malformed sequence itself fails. The message shows the text as read (each
// malformed sequence as U+FFFD) and its UTF-16 units, so it is well-formed wherever it is logged.
bool TextUtility::IsAnyCharacterRightToLeft(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        // Decoding advances i, so the start of the sequence is kept for the error message.
        const std::size_t at = i;
        char32_t c;
        if (!engine::DecodeUtf8Step(text, i, c)) {
            const std::u16string units = ToUtf16(text);
            throw ValidationError(ToUtf8(units), HexDump(units), fmt::format("Invalid UTF-8 sequence at byte {}", at));
        }
        if (HasRightToLeftClass(c)) return true;
    }
    return false;
}

}  // namespace Talvex
