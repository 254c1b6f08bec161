/*
 * Checks case mapping by culture, the detection of right-to-left characters, and the reading of
 * malformed text. Case functions repair malformed UTF-8 with U+FFFD and carry on, whereas the
 * right-to-left walk fails with a dump of the text when it meets a malformed part. Both depend on
 * the conversion between UTF-8 and UTF-16, which the last test compares with the engine's own
 * codec.
 */
#include "framework/utility/TextUtility.h"

#include "engine/core/Utf8.h"
#include "framework/utility/Utf.h"
#include "tests/engine/core/Utf8Cases.h"

#include <gtest/gtest.h>

using Talvex::TextCaseFormat;
using Talvex::TextUtility;

namespace {

TEST(TextUtility, CaseFormatsWithCulture) {
    struct Case {
        const char* text;
        TextCaseFormat format;
        const char* culture;
        const char* expected;
    };
    // Turkish pairs i with İ and ı with I, so the same word gives a different result there. A
    // mapping may also lengthen the text: ß becomes SS. Culture names are taken with a hyphen or
    // an underscore.
    const Case cases[] = {
        {"MiXeD text", TextCaseFormat::Raw, "", "MiXeD text"},
        {"istanbul", TextCaseFormat::UpperCase, "en-US", "ISTANBUL"},
        {"istanbul", TextCaseFormat::UpperCase, "tr-TR", "İSTANBUL"},
        {"TITLE", TextCaseFormat::LowerCase, "tr-TR", "tıtle"},
        {"TITLE", TextCaseFormat::LowerCase, "en_US", "title"},
        {"straße", TextCaseFormat::UpperCase, "de-DE", "STRASSE"},
        {"hello. WORLD", TextCaseFormat::SentenceCase, "en-US", "Hello. World"},
        {"hELLO wORLD", TextCaseFormat::TitleCase, "en-US", "Hello World"},
        {"éCOLE", TextCaseFormat::TitleCase, "fr-FR", "École"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextUtility::ToCase(c.text, c.format, c.culture), c.expected) << c.text << " / " << c.culture;
}

TEST(TextUtility, UnsupportedCaseFormatFails) {
    // The value 7 is none of the formats tested above. The error names the parameter, so a caller
    // can tell which argument was wrong.
    try {
        (void)TextUtility::ToCase("x", static_cast<TextCaseFormat>(7));
        FAIL() << "expected an error";
    } catch (const Talvex::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "format");
        EXPECT_STREQ(e.what(), "Unsupported TextCaseFormat");
    }
}

// The text is cut at the delimiter, and each piece gets a capital first letter with the rest in
// lower case. Space at both ends of the whole text is dropped, but space between sentences stays:
// the three blanks before "Second" are kept. With an empty delimiter the whole text is one
// sentence.
TEST(TextUtility, SentenceCase) {
    struct Case {
        const char* text;
        const char* delimiter;
        const char* culture;
        const char* expected;
    };
    const Case cases[] = {
        {"hello. WORLD", ".", "en-US", "Hello. World"},
        {"hello.", ".", "en-US", "Hello."},
        {"  first ONE.   second TWO.  ", ".", "en-US", "First one.   Second two."},
        // Empty and blank pieces add no text, but no delimiter is lost.
        {"wait... WHAT", ".", "en-US", "Wait... What"},
        {"one. . two", ".", "en-US", "One.. Two"},
        {"..", ".", "en-US", ".."},
        {"", ".", "en-US", ""},
        {"   ", ".", "en-US", ""},
        {"wow!GREAT!", "!", "en-US", "Wow!Great!"},
        {"no delimiter HERE", "", "en-US", "No delimiter here"},
        {"élan. ÜBER", ".", "en-US", "Élan. Über"},
        // The culture's own case rules, for the first letter and for the rest.
        {"KIRMIZI ELMA", ".", "tr-TR", "Kırmızı elma"},
        {"KIRMIZI ELMA", ".", "en-US", "Kirmizi elma"},
        {"istanbul. IZMIR", ".", "tr-TR", "İstanbul. Izmır"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextUtility::ToSentenceCase(c.text, c.delimiter, c.culture), c.expected)
            << '"' << c.text << "\" in " << c.culture;
    // For this Latin text the direction flag must not change the result, so both values are tried.
    for (const bool rightToLeft : {false, true})
        EXPECT_EQ(TextUtility::GetNonWrappedVisualStringFromBdiString("abc. DEF", rightToLeft,
                                                                      TextCaseFormat::SentenceCase, "en-US"),
                  "Abc. Def")
            << "right to left: " << rightToLeft;
}

// A character counts when its class is R or AL and it lies between U+05BE and U+10B7F. Marks and
// Arabic-Indic digits inside that span do not count, nor do right-to-left scripts beyond it, such
// as Adlam.
TEST(TextUtility, RightToLeftDetection) {
    struct Case {
        std::u16string text;
        bool expected;
    };
    const Case cases[] = {
        {u"", false},
        {u"plain latin", false},
        {u"abc \u05E9\u05DC\u05D5\u05DD", true},    // Hebrew
        {u"\u0645\u0631\u062D\u0628\u0627", true},  // Arabic (AL)
        {u"\u05BD", false},                         // Hebrew point: a non-spacing mark
        {u"\u05BE", true},                          // first entry of the span
        {u"mark\u200F", true},                      // right-to-left mark
        {u"\U00010800", true},                      // Cypriot syllable, a surrogate pair
        {u"\U0001E900", false},                     // Adlam: right-to-left, but past U+10B7F
        {u"\u0660", false},                         // Arabic-Indic digit: class AN
        {u"\uFB1D", true},                          // Hebrew presentation form
    };
    for (const auto& c : cases) EXPECT_EQ(TextUtility::IsAnyCharacterRightToLeft(c.text), c.expected);
    EXPECT_TRUE(TextUtility::IsAnyCharacterRightToLeft(std::string_view("shalom \xD7\xA9")));
    EXPECT_FALSE(TextUtility::IsAnyCharacterRightToLeft(std::string_view("")));
    // The walk answers at the first right-to-left character, before it meets anything malformed.
    EXPECT_TRUE(TextUtility::IsAnyCharacterRightToLeft(std::string_view("\xD7\xA9 then \xFF")));
    // The closing zero ends the view, which is made from a bare pointer. The lone surrogate comes
    // after the Hebrew letter and is never reached, so nothing is thrown.
    const char16_t hebrewThenLone[] = {0x05D0, 0xD800, 0};
    EXPECT_TRUE(TextUtility::IsAnyCharacterRightToLeft(std::u16string_view(hebrewThenLone)));
}

// The table is fixed at one Unicode version, so these answer the same whatever ICU the machine has.
TEST(TextUtility, RightToLeftTableIsFixed) {
    struct Case {
        char32_t codePoint;
        bool expected;
        const char* what;
    };
    const Case cases[] = {
        {0x05FF, true, "unassigned in the Hebrew block: R"},
        {0x07B2, true, "unassigned in the Thaana block: AL"},
        {0x085F, true, "unassigned in the Mandaic block: R"},
        {0xFE75, true, "unassigned among the Arabic presentation forms: AL"},
        {0x10B56, true, "unassigned in Inscriptional Parthian: R"},
        {0x10B7F, true, "the last code point of the span"},
        {0x10B80, false, "Psalter Pahlavi: right-to-left, but past the span"},
        {0xFDD0, false, "a noncharacter among the Arabic presentation forms: BN"},
        {0xFEFF, false, "the byte order mark: BN"},
        {0x08D3, false, "an Arabic mark: NSM"},
    };
    // Each code point is turned into UTF-16 by hand. Those from U+10000 up need a surrogate pair:
    // for U+10B56 the remainder is 0xB56, whose upper bits give D802 and lower ten bits DF56.
    for (const auto& c : cases) {
        std::u16string text;
        if (c.codePoint < 0x10000) {
            text.push_back(static_cast<char16_t>(c.codePoint));
        } else {
            text.push_back(static_cast<char16_t>(0xD800 + ((c.codePoint - 0x10000) >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + ((c.codePoint - 0x10000) & 0x3FF)));
        }
        EXPECT_EQ(TextUtility::IsCharacterRAndAlCat(text, 0), c.expected) << c.what;
    }
}

TEST(TextUtility, CharacterClassAtAPosition) {
    // The last character takes two units, so the text has four: the letter a at 0, the Hebrew
    // letter at 1 and the pair at 2 and 3.
    const std::u16string text = u"a\u05D0\U00010800";
    EXPECT_FALSE(TextUtility::IsCharacterRAndAlCat(text, 0));
    EXPECT_TRUE(TextUtility::IsCharacterRAndAlCat(text, 1));
    EXPECT_TRUE(TextUtility::IsCharacterRAndAlCat(text, 2));
    // Position 0 of an empty text answers false, although it is already past the end; position 4
    // of the longer text throws.
    EXPECT_FALSE(TextUtility::IsCharacterRAndAlCat(u"", 0));
    EXPECT_THROW(TextUtility::IsCharacterRAndAlCat(text, 4), std::out_of_range);
    EXPECT_THROW(TextUtility::IsCharacterRAndAlCat(text, 3), std::invalid_argument);  // low half of the pair
}

// The failure has to show the original text, its UTF-16 units in hexadecimal and the inner error,
// so that the broken place can be found from the message alone.
TEST(TextUtility, MalformedTextFailsWithADump) {
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    try {
        (void)TextUtility::IsAnyCharacterRightToLeft(std::u16string_view(lone));
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        // A search from position 0 backwards can match at the start alone, so this tests the
        // beginning of the message.
        EXPECT_EQ(message.rfind("Exception in Right-To-Left text validation.\nOriginal string:\n", 0), 0u) << message;
        EXPECT_NE(message.find("\nHex string dump:\n0061 D800 0062\nInner exception:\n"), std::string::npos) << message;
    }
    // Malformed UTF-8 shows as read (U+FFFD), and the dump lists UTF-16 units as for any text.
    try {
        (void)TextUtility::IsAnyCharacterRightToLeft(std::string_view("ok\xFF"));
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        // The byte FF stands at offset 2, after "ok". It is shown as U+FFFD, whose UTF-8 form is
        // EF BF BD, and listed as FFFD in the dump.
        EXPECT_EQ(std::string(e.what()),
                  "Exception in Right-To-Left text validation.\nOriginal string:\nok\xEF\xBF\xBD"
                  "\nHex string dump:\n006F 006B FFFD\nInner exception:\nInvalid UTF-8 sequence at byte 2");
    }
}

// Text from outside goes through the engine's codec, so malformed UTF-8 reads
// the same here as in the UI: one U+FFFD per maximal invalid subpart.
TEST(TextUtility, MalformedTextReadsLikeTheEngineCodec) {
    for (const auto& c : utf8_cases::Cases()) {
        // The expected units are built here from the decoded code points and not with the
        // conversion under test, so an error in it cannot hide itself.
        std::u16string units;
        for (char32_t cp : c.decoded) {
            if (cp < 0x10000) {
                units.push_back(static_cast<char16_t>(cp));
            } else {
                units.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
                units.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
            }
        }
        EXPECT_EQ(Talvex::ToUtf16(c.bytes), units) << c.what;
        // The way back must give the repaired text, not the original bytes, which may have been
        // malformed.
        EXPECT_EQ(Talvex::ToUtf8(units), engine::EncodeUtf8(c.decoded)) << c.what;
        // Case mapping sees the same characters as the repaired text holds.
        const std::string repaired = engine::EncodeUtf8(c.decoded);
        EXPECT_EQ(TextUtility::ToUpper(c.bytes, "en-US"), TextUtility::ToUpper(repaired, "en-US")) << c.what;
        EXPECT_EQ(TextUtility::ToSentenceCase(c.bytes, ".", "en-US"),
                  TextUtility::ToSentenceCase(repaired, ".", "en-US"))
            << c.what;
        // The strict conversion repairs nothing: it answers a value exactly when the bytes were
        // well formed.
        EXPECT_EQ(Talvex::ToUtf16Strict(c.bytes).has_value(), c.wellFormed) << c.what;
    }
    struct Fault {
        const char* text;
        std::size_t offset;
    };
    // The offset is that of the sequence, not of the byte that breaks it: F1 80 41 goes wrong at
    // byte 2 but is reported at 0. In the last text é fills bytes 0 and 1, so the encoded
    // surrogate starts at 2. The first literal is split because the b would otherwise be read as
    // part of the hexadecimal escape.
    for (const Fault f : {Fault{"a\x80"
                                "b",
                                1},
                          Fault{"ok\xE2\x88", 2}, Fault{"\xF1\x80\x41", 0}, Fault{"\xC3\xA9\xED\xA0\x80", 2}}) {
        // No case expects 99, so an offset that was never written is noticed.
        std::size_t offset = 99;
        EXPECT_FALSE(Talvex::ToUtf16Strict(f.text, &offset)) << f.text;
        EXPECT_EQ(offset, f.offset) << "where the first malformed sequence starts";
    }
    EXPECT_EQ(TextUtility::ToUpper("caf\xC3", "en-US"), "CAF\xEF\xBF\xBD") << "a cut-short character becomes U+FFFD";
}

}  // namespace
