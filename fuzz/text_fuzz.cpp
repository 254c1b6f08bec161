// The text utilities (case mapping, right-to-left checks) and the font fallback check on
// untrusted text, in a culture and with a delimiter picked by the input.
//
// The last bytes of the input pick the culture, the delimiter, a case format and a position;
// the rest is the text, so a plain text file is a seed as it stands.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Utf8.h"
#include "framework/utility/FontUtility.h"
#include "framework/utility/TextUtility.h"
#include "framework/utility/Utf.h"
#include "fuzz/FuzzSupport.h"

namespace {

using Talvex::TextCaseFormat;
using Talvex::TextUtility;

// Cultures with case rules of their own (Turkish and Azeri dotted i, Lithuanian accents, Greek
// final sigma, Dutch IJ), right-to-left ones, and the process's own (empty).
constexpr std::array<std::string_view, 12> kCultures = {"",      "en-US", "tr-TR", "az",    "lt-LT", "el-GR",
                                                        "nl-NL", "de-DE", "ar-EG", "he-IL", "ja-JP", "en_US"};
// Punctuation and white space first: sentence case must keep each of them as it stands.
constexpr std::array<std::string_view, 6> kDelimiters = {".", "...", "!", " ", "\xE2\x80\xA6", ""};
constexpr std::size_t kKeptDelimiters = 5;

bool IsWellFormed(std::string_view text) {
    std::size_t i = 0;
    char32_t c;
    while (i < text.size())
        if (!engine::DecodeUtf8Step(text, i, c)) return false;
    return true;
}

bool IsSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDFFF; }
bool IsLoneSurrogateAt(std::u16string_view units, std::size_t i) {
    const char16_t u = units[i];
    if (u >= 0xDC00 && u <= 0xDFFF) return true;
    return u >= 0xD800 && u <= 0xDBFF && (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF);
}
bool HasLoneSurrogate(std::u16string_view units) {
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (IsLoneSurrogateAt(units, i)) return true;
        if (IsSurrogate(units[i])) ++i;  // the high half of a pair
    }
    return false;
}

// The answer, or nullopt when the check raised the validation error (the only one it may raise).
std::optional<bool> RightToLeft(auto text) {
    try {
        return TextUtility::IsAnyCharacterRightToLeft(text);
    } catch (const std::runtime_error& e) {
        fuzz::Check(std::string_view(e.what()).starts_with("Exception in Right-To-Left text validation."),
                    "a failed right-to-left check says so");
        return std::nullopt;
    }
}

// Non-overlapping, left to right, as the text is split.
std::size_t Occurrences(std::string_view text, std::string_view delimiter) {
    std::size_t count = 0;
    for (std::size_t at = text.find(delimiter); at != std::string_view::npos;
         at = text.find(delimiter, at + delimiter.size()))
        ++count;
    return count;
}

void CheckCases(std::string_view text, std::string_view culture, std::string_view delimiter, bool keepsDelimiters,
                int badFormat) {
    fuzz::Check(TextUtility::ToCase(text, TextCaseFormat::Raw, culture) == text, "Raw keeps the text");
    for (const auto format : {TextCaseFormat::UpperCase, TextCaseFormat::LowerCase, TextCaseFormat::SentenceCase,
                              TextCaseFormat::TitleCase}) {
        const std::string cased = TextUtility::ToCase(text, format, culture);
        fuzz::Check(IsWellFormed(cased), "case mapping yields well-formed text");
        fuzz::Check(TextUtility::GetNonWrappedVisualStringFromBdiString(text, true, format, culture) == cased,
                    "the visual string is the cased text whatever the direction");
    }
    const std::string sentences = TextUtility::ToSentenceCase(text, delimiter, culture);
    fuzz::Check(IsWellFormed(sentences), "sentence case yields well-formed text");
    // Every delimiter is kept. Case mapping never makes or breaks punctuation, and text that starts
    // and ends with a visible ASCII character loses nothing to trimming.
    const auto visibleAscii = [](char c) { return c > ' ' && c < 0x7F; };
    if (keepsDelimiters && !text.empty() && visibleAscii(text.front()) && visibleAscii(text.back()))
        fuzz::Check(Occurrences(sentences, delimiter) == Occurrences(text, delimiter),
                    "sentence case keeps every delimiter");
    try {
        (void)TextUtility::ToCase(text, static_cast<TextCaseFormat>(badFormat), culture);
        fuzz::Fail("an unknown case format is refused");
    } catch (const Talvex::ArgumentOutOfRangeException& e) {
        fuzz::Check(e.ParamName() == "format", "the refusal names the format");
    }
}

void CheckRightToLeft(std::string_view text, std::u16string_view units, std::size_t position) {
    const std::optional<bool> fromUtf8 = RightToLeft(text);
    const std::optional<bool> replaced = RightToLeft(std::u16string_view(Talvex::ToUtf16(text)));
    fuzz::Check(replaced.has_value(), "text read through the codec is always checkable");
    if (IsWellFormed(text))
        fuzz::Check(fromUtf8 == replaced, "UTF-8 and UTF-16 agree on well-formed text");
    else
        fuzz::Check(fromUtf8 != false, "malformed UTF-8 is refused unless a right-to-left character comes first");
    if (fromUtf8 == true) fuzz::Check(*replaced, "a right-to-left character is found in either form");

    const std::optional<bool> fromUnits = RightToLeft(units);
    if (!HasLoneSurrogate(units))
        fuzz::Check(fromUnits.has_value() && fromUnits == RightToLeft(std::string_view(Talvex::ToUtf8(units))),
                    "well-formed UTF-16 and its UTF-8 agree");

    const bool outside = !units.empty() && position >= units.size();
    const bool lone = !units.empty() && !outside && IsLoneSurrogateAt(units, position);
    try {
        const bool rtl = TextUtility::IsCharacterRAndAlCat(units, position);
        fuzz::Check(!outside && !lone, "a position outside the text or on a lone surrogate is refused");
        if (units.empty()) fuzz::Check(!rtl, "empty text has no right-to-left character");
    } catch (const std::out_of_range&) {
        fuzz::Check(outside, "only a position outside the text is out of range");
    } catch (const std::invalid_argument&) {
        fuzz::Check(lone, "only a lone surrogate is an invalid argument");
    }
}

bool AlwaysPresent(char16_t c) { return c == 9 || c == 10 || c == 13 || c == 127 || c == 160 || c == 8217; }

void CheckFonts(std::string_view text, std::u16string_view units, char16_t firstCovered, char16_t lastCovered) {
    using Talvex::FontUtility;
    const auto none =
        std::make_shared<const Talvex::CharacterSetFont>("none", std::vector<std::pair<char32_t, char32_t>>{});
    const auto every = std::make_shared<const Talvex::CharacterSetFont>(
        "every", std::vector<std::pair<char32_t, char32_t>>{{0, 0x10FFFF}});
    const auto some = std::make_shared<const Talvex::CharacterSetFont>(
        "some", std::vector<std::pair<char32_t, char32_t>>{{firstCovered, lastCovered}});

    const Talvex::FontPtr fallback = FontUtility::DefaultFont();
    fuzz::Check(FontUtility::ValidateText(every, text) == every, "a font with every character passes");
    fuzz::Check(FontUtility::ValidateText(nullptr, text) == fallback, "no font falls back");
    (void)FontUtility::ValidateText(fallback, text);  // the engine's own face, read for every character

    bool covered = true;
    bool needsGlyph = false;
    for (const char16_t u : units) {
        if (IsSurrogate(u)) continue;
        fuzz::Check(FontUtility::FontHasCharacter(*none, u) == AlwaysPresent(u),
                    "only the always-present characters are in an empty font");
        covered = covered && (AlwaysPresent(u) || (u >= firstCovered && u <= lastCovered));
        needsGlyph = needsGlyph || !AlwaysPresent(u);
    }
    fuzz::Check((FontUtility::ValidateText(some, units) == some) == covered,
                "a font passes exactly when it has every character");
    fuzz::Check((FontUtility::ValidateText(none, units) == none) == !needsGlyph,
                "an empty font passes only text of always-present characters");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // Taken from the end of the input, so the text at its start stays as written.
    const auto cultureChoice = input.ConsumeIntegralInRange<std::size_t>(0, kCultures.size());
    const auto delimiterChoice = input.ConsumeIntegralInRange<std::size_t>(0, kDelimiters.size());
    const int badFormat = input.ConsumeBool() ? 5 + input.ConsumeIntegralInRange<int>(0, 250) : -1;
    const auto position = input.ConsumeIntegral<std::uint16_t>();
    const auto firstCovered = input.ConsumeIntegral<char16_t>();
    const auto lastCovered = input.ConsumeIntegral<char16_t>();
    const std::string text = input.ConsumeRemainingBytesAsString();

    // The last choice of each list takes its value from the text itself.
    const std::string_view culture =
        cultureChoice < kCultures.size() ? kCultures[cultureChoice] : std::string_view(text).substr(0, 12);
    const std::string_view delimiter =
        delimiterChoice < kDelimiters.size() ? kDelimiters[delimiterChoice] : std::string_view(text).substr(0, 3);

    std::u16string units(text.size() / 2, u'\0');
    std::memcpy(units.data(), text.data(), units.size() * 2);

    CheckCases(text, culture, delimiter, delimiterChoice < kKeptDelimiters, badFormat);
    CheckRightToLeft(text, units, position % (units.size() + 2));
    CheckFonts(text, units, firstCovered, lastCovered);
    return 0;
}
