/*
 * Checks how a POSIX locale name is split into language and country, and which environment
 * variable supplies that name. Parse takes the text directly, while GetDefault gets its variables
 * through a lookup function, so the tests never touch the real environment. Both give an empty
 * optional when there is no usable language.
 */
#include "platform/Locale.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// When answered is false, the language and country of the row are not compared.
struct LocaleCase {
    const char* name;
    bool answered;
    const char* language;
    const char* country;
};

TEST(Locale, ParsesPosixNamesAndRefusesTheOnesWithoutALanguage) {
    // The encoding after the dot and the modifier after the @ are dropped, and "EN_gb" comes out
    // as "en" and "GB". "fil" passes with three letters, while "x" is too short and "deutsch" too
    // long for a language. A region may be digits, as in "es_419", or be absent.
    const LocaleCase cases[] = {
        {"de_DE.UTF-8", true, "de", "DE"},
        {"en_US", true, "en", "US"},
        {"sr_RS@latin", true, "sr", "RS"},
        {"es_419.UTF-8", true, "es", "419"},
        {"EN_gb", true, "en", "GB"},
        {"fr", true, "fr", ""},
        {"fil_PH", true, "fil", "PH"},
        {"C", false, "", ""},
        {"POSIX", false, "", ""},
        {"C.UTF-8", false, "", ""},
        {"", false, "", ""},
        {"x", false, "", ""},
        {"12_34", false, "", ""},
        {"deutsch_DE", false, "", ""},
    };
    for (const LocaleCase& c : cases) {
        const auto info = platform::Locale::Parse(c.name);
        // Asserted because the lines below read the value, which exists only when both sides agree
        // that there is one.
        ASSERT_EQ(info.has_value(), c.answered) << c.name;
        if (!info) continue;
        EXPECT_EQ(info->language, c.language) << c.name;
        EXPECT_EQ(info->country, c.country) << c.name;
    }
}

TEST(Locale, TakesTheFirstSetVariableInPosixOrder) {
    // Builds a lookup over a fixed set of variables. The inner function holds its own copy of the
    // map, since the parameter is gone when the outer one returns, and it tells an absent variable
    // (nullopt) from one set to empty text.
    auto from = [](std::map<std::string, std::string> values) {
        return [values](std::string_view name) -> std::optional<std::string> {
            const auto it = values.find(std::string(name));
            if (it == values.end()) return std::nullopt;
            return it->second;
        };
    };
    // All three variables are set to different languages, so the result shows which one wins.
    EXPECT_EQ(platform::Locale::GetDefault(from({{"LC_ALL", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "it_IT"}}))
                  ->language,
              "de");
    EXPECT_EQ(
        platform::Locale::GetDefault(from({{"LC_ALL", ""}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "it_IT"}}))->language,
        "fr")
        << "an empty variable counts as unset";
    // LANG is used when neither of the other two is set.
    EXPECT_EQ(platform::Locale::GetDefault(from({{"LANG", "it_IT.UTF-8"}}))->country, "IT");
    EXPECT_FALSE(platform::Locale::GetDefault(from({{"LC_ALL", "C"}, {"LANG", "de_DE"}})))
        << "a set \"C\" wins over LANG and means no device locale";
    EXPECT_FALSE(platform::Locale::GetDefault(from({})));
}

}  // namespace
