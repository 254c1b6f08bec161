#include "framework/utility/FontUtility.h"

#include "tests/framework/logging/LogCapture.h"

#include <gtest/gtest.h>

using namespace logging_test;
using Talvex::CharacterSetFont;
using Talvex::FontUtility;

namespace {

TEST(FontUtility, LayoutCharactersCountAsPresentInAnyFont) {
    const CharacterSetFont empty("Empty", {});
    for (char16_t c : {u'\t', u'\n', u'\r', char16_t(127), char16_t(160), char16_t(8217)})
        EXPECT_TRUE(FontUtility::FontHasCharacter(empty, c)) << int(c);
    EXPECT_FALSE(FontUtility::FontHasCharacter(empty, u'a'));
}

TEST(FontUtility, ValidateTextFallsBackToTheDefaultFont) {
    LogCapture capture;
    auto ascii = std::make_shared<CharacterSetFont>("Ascii", std::vector<std::pair<char32_t, char32_t>>{{32, 126}});
    EXPECT_EQ(FontUtility::DefaultFont()->Name(), "Arial.ttf");

    EXPECT_EQ(FontUtility::ValidateText(ascii, "plain text\n"), ascii);
    EXPECT_EQ(FontUtility::ValidateText(ascii, "caf\xC3\xA9 and \xC3\xBC"), FontUtility::DefaultFont());
    EXPECT_EQ(capture.output().Messages(Severity::Warning),
              std::vector<std::string>{"Unsupported character \xC3\xA9 (233) in text \"caf\xC3\xA9 and \xC3\xBC\""});
    // Surrogates are skipped: characters beyond the basic plane are not checked.
    EXPECT_EQ(FontUtility::ValidateText(ascii, "emoji \xF0\x9F\x98\x80"), ascii);

    auto replacement = std::make_shared<CharacterSetFont>("Replacement", std::vector<std::pair<char32_t, char32_t>>{});
    FontUtility::SetDefaultFont(replacement);
    EXPECT_EQ(FontUtility::ValidateText(ascii, "\xC3\xA9"), replacement);
    FontUtility::SetDefaultFont(nullptr);
    EXPECT_EQ(FontUtility::DefaultFont()->Name(), "Arial.ttf");
}

}  // namespace
