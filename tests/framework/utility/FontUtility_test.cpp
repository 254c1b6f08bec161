/*
 * Checks which characters a font is said to have and when a text is moved to the default font.
 * ValidateText looks at the characters of a text, reports the first one the font lacks as a
 * warning, and then answers the default font; otherwise it answers the font it was given. The
 * default font is shared by the process, so a test that replaces it has to clear it again.
 */
#include "framework/utility/FontUtility.h"

#include "tests/framework/logging/LogCapture.h"

#include <gtest/gtest.h>

using namespace logging_test;
using Talvex::CharacterSetFont;
using Talvex::FontUtility;

namespace {

// An empty font has no glyphs, so a true answer must come from the fixed exceptions and not from
// the font.
TEST(FontUtility, LayoutCharactersCountAsPresentInAnyFont) {
    const CharacterSetFont empty("Empty", {});
    for (char16_t c : {u'\t', u'\n', u'\r', char16_t(127), char16_t(160), char16_t(8217)})
        EXPECT_TRUE(FontUtility::FontHasCharacter(empty, c)) << int(c);
    EXPECT_FALSE(FontUtility::FontHasCharacter(empty, u'a'));
}

TEST(FontUtility, ValidateTextFallsBackToTheDefaultFont) {
    LogCapture capture;
    auto ascii = std::make_shared<CharacterSetFont>("Ascii", std::vector<std::pair<char32_t, char32_t>>{{32, 126}});

    // The line break is outside the range 32 to 126 but counts as present, so the font is kept.
    EXPECT_EQ(FontUtility::ValidateText(ascii, "plain text\n"), ascii);
    EXPECT_EQ(FontUtility::ValidateText(ascii, "caf\xC3\xA9 and \xC3\xBC"), FontUtility::DefaultFont());
    // The text lacks two characters, é and ü, yet there is one warning: the check ends at the
    // first.
    EXPECT_EQ(capture.output().Messages(Severity::Warning),
              std::vector<std::string>{"Unsupported character \xC3\xA9 (233) in text \"caf\xC3\xA9 and \xC3\xBC\""});
    // Surrogates are skipped: characters beyond the basic plane are not checked.
    EXPECT_EQ(FontUtility::ValidateText(ascii, "emoji \xF0\x9F\x98\x80"), ascii);

    auto replacement = std::make_shared<CharacterSetFont>("Replacement", std::vector<std::pair<char32_t, char32_t>>{});
    FontUtility::SetDefaultFont(replacement);
    // The replacement has no glyphs either and is still answered, so the fallback does not depend
    // on its covering the text.
    EXPECT_EQ(FontUtility::ValidateText(ascii, "\xC3\xA9"), replacement);
    FontUtility::SetDefaultFont(nullptr);
    EXPECT_NE(FontUtility::DefaultFont(), replacement) << "cleared, the default is the built-in font again";
    EXPECT_TRUE(FontUtility::FontHasCharacter(*FontUtility::DefaultFont(), u'\u00E9'));
}

// The built-in default font has the engine font's glyphs, no more: text it cannot show is reported
// even when it is the font being fallen back to.
TEST(FontUtility, TheBuiltInDefaultFontHasOnlyTheEngineFontsGlyphs) {
    struct Case {
        char16_t c;
        bool expected;
        const char* what;
    };
    const Case cases[] = {
        {u'A', true, "Latin"},         {u'\u00E9', true, "Latin-1"}, {u'\u0416', true, "Cyrillic"},
        {u'\u221E', true, "infinity"}, {u'\u6F22', false, "CJK"},    {u'\uAC00', false, "Hangul"},
        {u'\u05D0', false, "Hebrew"},
    };
    const Talvex::FontPtr builtIn = FontUtility::DefaultFont();
    for (const auto& c : cases) EXPECT_EQ(FontUtility::FontHasCharacter(*builtIn, c.c), c.expected) << c.what;

    LogCapture capture;
    // Every character here is in the built-in font, so there is neither a warning nor a change of
    // font.
    EXPECT_EQ(FontUtility::ValidateText(builtIn, "caf\xC3\xA9 \xE2\x88\x9E"), builtIn);
    EXPECT_TRUE(capture.output().Messages(Severity::Warning).empty());
    (void)FontUtility::ValidateText(builtIn, "\xE6\xBC\xA2\xE5\xAD\x97");  // "漢字"
    EXPECT_EQ(
        capture.output().Messages(Severity::Warning),
        std::vector<std::string>{"Unsupported character \xE6\xBC\xA2 (28450) in text \"\xE6\xBC\xA2\xE5\xAD\x97\""});
}

}  // namespace
