#pragma once
// How the current culture writes numbers: its decimal and group separators
// and group sizes, for the wallet's amounts. The current culture is the
// process environment's numeric locale (LC_ALL, LC_NUMERIC, LANG); the C and
// POSIX locales, and a locale that cannot be loaded, write numbers the
// invariant way ("1,234.5").
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct NumberCulture {
    std::string decimalSeparator = ".";
    std::string groupSeparator = ",";
    std::vector<int> groupSizes{3};  // from the decimal point leftwards; the last size repeats

    static NumberCulture Invariant() { return {}; }
    // The culture of a locale name ("de_DE.UTF-8"); empty: the environment's.
    static NumberCulture FromLocale(std::string_view name);
    // The environment's, read once per process.
    static const NumberCulture& Current();

    // The shortest text that reads back as the same double ("1.23", "2.5",
    // "1E+15" from 15 integer digits on, "1E-05" below 0.0001).
    std::string Shortest(double value) const;
    // Rounded halves to even to a whole number, with group separators ("12,345").
    std::string Grouped(double value) const;
};

}  // namespace game
