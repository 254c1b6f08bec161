// The UTF-8 codec (engine/core/Utf8.h) and its UTF-16 conversions (framework/utility/Utf.h) on
// untrusted bytes.
//
// The input is read three ways: as UTF-8 text, as UTF-16 units (two bytes each) and as 32-bit
// values to encode. What must hold: decoding yields only Unicode scalar values; well-formed text
// decodes strictly and encodes back to the same bytes; replacing is idempotent; the lenient and
// the strict decoders agree wherever the text is well-formed; encoding any value yields one
// well-formed character (U+FFFD for what is not a scalar value); the UTF-16 forms agree with the
// UTF-8 ones; and ICU, which replaces malformed UTF-8 by the same rule, reads the text alike.
#include <unicode/ustring.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "engine/core/Utf8.h"
#include "framework/utility/Utf.h"
#include "fuzz/FuzzSupport.h"

namespace {

bool IsScalarValue(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// The strict reading of all of the text, or where it stops.
struct StrictReading {
    std::u32string characters;
    std::size_t stoppedAt = 0;
    bool whole = false;
};

StrictReading ReadStrictly(std::string_view text) {
    StrictReading reading;
    std::size_t i = 0;
    char32_t c;
    while (i < text.size()) {
        const std::size_t before = i;
        if (!engine::DecodeUtf8Step(text, i, c)) {
            fuzz::Check(i == before, "a refused strict step leaves the position");
            reading.stoppedAt = i;
            return reading;
        }
        fuzz::Check(i > before && i - before <= 4, "a strict step takes one to four bytes");
        reading.characters.push_back(c);
    }
    reading.stoppedAt = i;
    reading.whole = true;
    return reading;
}

// The text as ICU reads it, malformed sequences replaced by U+FFFD.
std::u16string IcuUtf16(std::string_view text) {
    std::u16string units(text.size(), u'\0');  // never more units than bytes
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(units.data(), static_cast<int32_t>(units.size()), &length, text.data(),
                         static_cast<int32_t>(text.size()), engine::kReplacementCharacter, nullptr, &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        fuzz::Fail("ICU reads the text", u_errorName(status));
    units.resize(static_cast<std::size_t>(length));
    return units;
}

void CheckUtf8(std::string_view text) {
    const std::u32string decoded = engine::DecodeUtf8(text);
    std::size_t steps = 0;
    char32_t c;
    for (std::size_t i = 0; i < text.size(); ++steps) {
        const std::size_t before = i;
        fuzz::Check(engine::NextUtf8(text, i, c), "a lenient step reads while text is left");
        fuzz::Check(i > before && i - before <= 4, "a lenient step takes one to four bytes");
        fuzz::Check(steps < decoded.size() && decoded[steps] == c, "stepping and decoding agree");
    }
    std::size_t end = text.size();
    fuzz::Check(!engine::NextUtf8(text, end, c), "no step past the end");
    fuzz::Check(steps == decoded.size(), "stepping and decoding read as many characters");
    for (const char32_t d : decoded) fuzz::Check(IsScalarValue(d), "decoding yields scalar values");

    const std::string encoded = engine::EncodeUtf8(decoded);
    const StrictReading strict = ReadStrictly(text);
    fuzz::Check(ReadStrictly(encoded).whole, "encoding yields well-formed text");
    fuzz::Check(engine::DecodeUtf8(encoded) == decoded, "replacing malformed text is idempotent");
    if (strict.whole) {
        fuzz::Check(encoded == text, "well-formed text encodes back to the same bytes");
        fuzz::Check(strict.characters == decoded, "the strict and the lenient decoders agree");
    } else {
        fuzz::Check(decoded.compare(0, strict.characters.size(), strict.characters) == 0,
                    "the decoders agree up to the first malformed sequence");
    }

    const std::u16string units = Talvex::ToUtf16(text);
    fuzz::Check(units == IcuUtf16(text), "the codec and ICU replace malformed text alike");
    fuzz::Check(Talvex::ToUtf8(units) == encoded, "UTF-16 and back is the replaced text");
    std::size_t errorOffset = 0;
    const std::optional<std::u16string> strictUnits = Talvex::ToUtf16Strict(text, &errorOffset);
    fuzz::Check(strictUnits.has_value() == strict.whole, "the strict UTF-16 conversion refuses malformed text");
    if (strictUnits) {
        fuzz::Check(*strictUnits == units, "the strict and the lenient UTF-16 conversions agree");
    } else {
        fuzz::Check(errorOffset == strict.stoppedAt, "the strict conversion names where the text breaks");
    }
}

void CheckUtf16(std::u16string_view units) {
    const std::string text = Talvex::ToUtf8(units);
    fuzz::Check(ReadStrictly(text).whole, "UTF-16 converts to well-formed UTF-8");
    bool loneSurrogate = false;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            ++i;
        else if (u >= 0xD800 && u <= 0xDFFF)
            loneSurrogate = true;
    }
    if (!loneSurrogate) fuzz::Check(Talvex::ToUtf16(text) == units, "well-formed UTF-16 converts back unchanged");
}

void CheckEncode(char32_t value) {
    std::string out;
    engine::AppendUtf8(out, value);
    const StrictReading reading = ReadStrictly(out);
    fuzz::Check(reading.whole && reading.characters.size() == 1, "encoding a value yields one character");
    const char32_t expected = IsScalarValue(value) ? value : engine::kReplacementCharacter;
    fuzz::Check(reading.characters[0] == expected, "a scalar value encodes as itself, anything else as U+FFFD");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckUtf8(fuzz::AsText(data, size));

    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    CheckUtf16(units);

    for (std::size_t i = 0; i + 4 <= size; i += 4) {
        std::uint32_t value;
        std::memcpy(&value, data + i, 4);
        CheckEncode(static_cast<char32_t>(value));
    }
    return 0;
}
