#include <gtest/gtest.h>

#include "engine/core/Utf8.h"
#include "engine/ui/Font.h"
#include "tests/engine/core/Utf8Cases.h"

namespace {

using engine::ui::DrawableText;
using engine::ui::Font;

TEST(FontTextTest, DrawableTextReadsMalformedTextLikeTheEngineCodec) {
    // A face with every character, so what is drawn is exactly what was decoded.
    const Font everything{"test_everything", {{0x20, 0x10FFFF}}};
    const Font& basic = Font::Default();
    for (const auto& c : utf8_cases::Cases()) {
        EXPECT_EQ(DrawableText(everything, c.bytes), engine::EncodeUtf8(c.decoded)) << c.what;
        // The default face lacks U+FFFD: each replacement shows as one '?'.
        std::u32string shown = c.decoded;
        for (char32_t& ch : shown)
            if (!basic.HasGlyph(ch)) ch = U'?';
        EXPECT_EQ(DrawableText(basic, c.bytes), engine::EncodeUtf8(shown)) << c.what;
    }
}

}  // namespace
