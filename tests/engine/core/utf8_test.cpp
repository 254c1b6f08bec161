#include <gtest/gtest.h>

#include "engine/core/Utf8.h"
#include "tests/engine/core/Utf8Cases.h"

namespace {

TEST(Utf8Test, MalformedSequencesBecomeOneReplacementPerMaximalSubpart) {
    for (const auto& c : utf8_cases::Cases()) {
        EXPECT_EQ(engine::DecodeUtf8(c.bytes), c.decoded) << c.what;
        // The strict step takes exactly the well-formed texts.
        size_t i = 0;
        char32_t cp;
        while (engine::DecodeUtf8Step(c.bytes, i, cp)) {
        }
        EXPECT_EQ(i == c.bytes.size(), c.wellFormed) << c.what;
    }
}

TEST(Utf8Test, EncodingRoundTripsAndNeverWritesMalformedText) {
    for (const auto& c : utf8_cases::Cases()) {
        const std::string encoded = engine::EncodeUtf8(c.decoded);
        if (c.wellFormed) {
            EXPECT_EQ(encoded, c.bytes) << c.what;
        }
        EXPECT_EQ(engine::DecodeUtf8(encoded), c.decoded) << c.what << ": the replaced text is well-formed";
    }
    // Code points UTF-8 cannot carry are written as U+FFFD.
    EXPECT_EQ(engine::EncodeUtf8(std::u32string{0xD800, U'a', 0x110000}),
              "\xEF\xBF\xBD"
              "a\xEF\xBF\xBD");
}

// Each value on either side of the surrogates and of the last code point: what UTF-8 can carry is
// written as it is, everything else as U+FFFD, never as another character or ill-formed bytes.
TEST(Utf8Test, AppendWritesValuesUtf8CannotCarryAsTheReplacementCharacter) {
    struct Case {
        char32_t value;
        const char* bytes;
    };
    const Case cases[] = {
        {0xD7FF, "\xED\x9F\xBF"},       {0xD800, "\xEF\xBF\xBD"},     {0xDBFF, "\xEF\xBF\xBD"},
        {0xDC00, "\xEF\xBF\xBD"},       {0xDFFF, "\xEF\xBF\xBD"},     {0xE000, "\xEE\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"}, {0x110000, "\xEF\xBF\xBD"},   {0x140000, "\xEF\xBF\xBD"},
        {0x7FFFFFFF, "\xEF\xBF\xBD"},   {0xFFFFFFFF, "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        std::string out = "x";
        engine::AppendUtf8(out, c.value);
        EXPECT_EQ(out, std::string("x") + c.bytes) << std::hex << static_cast<std::uint32_t>(c.value);
    }
}

}  // namespace
