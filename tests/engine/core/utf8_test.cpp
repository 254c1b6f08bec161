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

}  // namespace
