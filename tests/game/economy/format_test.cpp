/*
 * Pins down how coin amounts turn into text: the choice of suffix, the rounding, and the
 * separators and group sizes that a NumberCulture supplies. The tables go through
 * CoinsManager::Format and GetSuffix, while the last two tests check the culture itself, once as
 * read from a locale name and once through its shortest number form.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/economy/CoinsManager.h"
#include "game/economy/NumberCulture.h"

using game::CoinsManager;
using game::NumberCulture;

namespace {

TEST(CoinFormat, TableInTheInvariantCulture) {
    struct Case {
        double value, places;
        bool symbol;
        const char* expected;
    };
    // Ties go to the even digit: 1225 is 1.225k and gives 1.22k, while 1235 gives 1.24k. The
    // suffix is chosen before rounding, so 999999 becomes 1000k and not 1M. Beyond the last suffix
    // the number itself grows: 1e80 divided by 1e60 leaves 1E+20.
    const Case cases[] = {
        {999, 2, true, "$999"},       {1000, 2, true, "$1k"},      {1500000, 1, false, "1.5M"},
        {1234, 2, false, "1.23k"},    {2500000, 2, true, "$2.5M"}, {950, 2, true, "$950"},
        {1225, 2, false, "1.22k"},    {1235, 2, false, "1.24k"},   {2500, 0, false, "2k"},
        {3500, 0, false, "4k"},       {999999, 2, false, "1000k"}, {0, 2, false, "0"},
        {950.5, 0, false, "950"},     {951.5, 0, false, "952"},    {-1234567, 2, true, "$-1,234,567"},
        {1e80, 2, false, "1E+20Nod"}, {4.2e12, 1, false, "4.2T"},  {1e15, 3, false, "1Qd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CoinsManager::Format(c.value, c.places, c.symbol, NumberCulture::Invariant()), c.expected)
            << c.value << " with " << c.places << " places";
}

TEST(CoinFormat, SuffixOfTheLargestMagnitudeReached) {
    // A suffix starts exactly at its threshold, so 999999 is still "k" and 1e6 is "M". Negative
    // amounts get none.
    const std::pair<double, const char*> cases[] = {{999, ""},    {1000, "k"},   {999999, "k"}, {1e6, "M"},
                                                    {2.5e9, "B"}, {1e60, "Nod"}, {1e70, "Nod"}, {-5000, ""}};
    for (auto [value, suffix] : cases) EXPECT_EQ(CoinsManager::GetSuffix(value), suffix) << value;
}

TEST(CoinFormat, TheCulturesSeparatorsAndGroups) {
    NumberCulture german;
    german.decimalSeparator = ",";
    german.groupSeparator = ".";
    NumberCulture indian;
    // Sizes count from the right and the last one repeats, so 123456789 splits into 789, 56, 34
    // and 12. The amounts below are negative because those skip the suffix and keep enough digits
    // to group.
    indian.groupSizes = {3, 2};
    NumberCulture ungrouped;
    ungrouped.groupSizes = {};
    EXPECT_EQ(CoinsManager::Format(1234, 2, false, german), "1,23k");
    EXPECT_EQ(CoinsManager::Format(-98765, 0, true, german), "$-98.765");
    EXPECT_EQ(CoinsManager::Format(-123456789, 0, false, indian), "-12,34,56,789");
    EXPECT_EQ(CoinsManager::Format(-123456789, 0, false, ungrouped), "-123456789");
}

TEST(CoinFormat, TheCurrentCultureComesFromTheEnvironmentsLocale) {
    // The plain C locale and one that is not installed read numbers the invariant way.
    for (const char* name : {"C", "POSIX", "C.UTF-8", "xx_NOWHERE.UTF-8"}) {
        const NumberCulture culture = NumberCulture::FromLocale(name);
        EXPECT_EQ(culture.decimalSeparator, ".") << name;
        EXPECT_EQ(culture.groupSeparator, ",") << name;
        EXPECT_EQ(culture.groupSizes, std::vector<int>{3}) << name;
    }
}

TEST(CoinFormat, ShortestFormReadsBackAsTheSameNumber) {
    const NumberCulture invariant;
    // The switch to exponent form lies between 1e14 and 1e15 for large values and between 0.0001
    // and 0.00001 for small ones.
    const std::pair<double, const char*> cases[] = {
        {1.23, "1.23"},  {0.1, "0.1"},       {2.5, "2.5"},       {100, "100"},   {1e14, "100000000000000"},
        {1e15, "1E+15"}, {0.0001, "0.0001"}, {0.00001, "1E-05"}, {-7.5, "-7.5"}, {123456.789, "123456.789"}};
    for (auto [value, text] : cases) EXPECT_EQ(invariant.Shortest(value), text) << value;
}

}  // namespace
