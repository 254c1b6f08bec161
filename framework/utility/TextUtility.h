#pragma once
// Case mapping and right-to-left checks. Text is UTF-8; a culture is a locale name such as
// "tr-TR" or "en_US" (empty: the process's current culture).
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Talvex {

enum class TextCaseFormat : int { Raw = 0, UpperCase = 1, LowerCase = 2, SentenceCase = 3, TitleCase = 4 };

// An argument outside the values its parameter accepts.
class ArgumentOutOfRangeException : public std::out_of_range {
public:
    ArgumentOutOfRangeException(std::string paramName, const std::string& message)
        : std::out_of_range(message), paramName_(std::move(paramName)) {}
    const std::string& ParamName() const { return paramName_; }

private:
    std::string paramName_;
};

class TextUtility {
public:
    // Throws ArgumentOutOfRangeException ("format", "Unsupported TextCaseFormat") for other values.
    static std::string ToCase(std::string_view item, TextCaseFormat format, std::string_view culture = {});
    // "hello. WORLD" -> "Hello. World"; every delimiter is kept: "wait... WHAT" -> "Wait... What".
    static std::string ToSentenceCase(std::string_view item, std::string_view delimiter = ".",
                                      std::string_view culture = {});
    // Lower case with the culture, then the first letter of each word upper case (current culture).
    static std::string ToTitleCase(std::string_view item, std::string_view culture = {});
    static std::string ToUpper(std::string_view item, std::string_view culture = {});
    static std::string ToLower(std::string_view item, std::string_view culture = {});

    // The text in the case format; the right-to-left flag does not change the result.
    static std::string GetNonWrappedVisualStringFromBdiString(std::string_view text, bool rightToLeft,
                                                              TextCaseFormat caseFormat,
                                                              std::string_view cultureInfo = {});

    // Whether any code point has the bidirectional class R or AL, walking the text in order: true at
    // the first such code point. A malformed character met before one (a lone surrogate, invalid
    // UTF-8) throws std::runtime_error ("Exception in Right-To-Left text validation. ...", with the
    // text's UTF-16 units in hexadecimal).
    static bool IsAnyCharacterRightToLeft(std::u16string_view text);
    static bool IsAnyCharacterRightToLeft(std::string_view text);
    // Whether the code point at a UTF-16 position is R or AL by the fixed table of
    // RightToLeftRanges.h (U+05BE..U+10B7F). Throws for a position outside the text or a lone
    // surrogate.
    static bool IsCharacterRAndAlCat(std::u16string_view text, std::size_t positionInText);
};

}  // namespace Talvex
