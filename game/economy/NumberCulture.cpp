/*
 * Writes numbers with the separators and group sizes of a locale. FromLocale copies these out of
 * the C library into a plain struct, and Current keeps the environment's copy for the whole
 * process. Shortest and Grouped then build their text from std::to_chars, whose output does not
 * depend on the locale, and put the culture's separators in themselves.
 */
#include "game/economy/NumberCulture.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "game/level/HalfToEven.h"

namespace game {
namespace {

bool IsPlainC(std::string_view name) {
    // The C locale has an empty thousands separator, so reading it from the library would give
    // ungrouped numbers; these names are sent to Invariant instead.
    return name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.");
}

// The environment's numeric locale name, as setlocale would choose it.
std::string EnvironmentLocaleName() {
    // A variable that is set but empty counts as unset, and the next one is tried.
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) return value;
    return "C";
}

std::vector<int> GroupSizes(const char* grouping) {
    std::vector<int> sizes;
    // Each byte is itself a size, not a digit character: the bytes 3, 2 give {3, 2}.
    for (const char* g = grouping; g && *g; ++g) {
        if (*g <= 0 || *g == CHAR_MAX) break;  // CHAR_MAX: no further grouping
        sizes.push_back(*g);
    }
    return sizes;
}

// Digits grouped from the right by the sizes (the last size repeats; none: ungrouped).
std::string Group(std::string_view digits, const std::vector<int>& sizes, std::string_view separator) {
    if (sizes.empty() || separator.empty()) return std::string(digits);
    std::vector<std::string_view> groups;
    size_t end = digits.size();
    size_t index = 0;
    // With sizes {3, 2}, 1234567 is cut into 567, 34, 12 and joined in reverse as 12,34,567. Sizes
    // must be above 0, which GroupSizes ensures; a 0 would leave end where it is and the loop
    // would not finish.
    while (end > 0) {
        const size_t size = static_cast<size_t>(sizes[std::min(index, sizes.size() - 1)]);
        const size_t begin = end > size ? end - size : 0;
        groups.push_back(digits.substr(begin, end - begin));
        end = begin;
        ++index;
    }
    std::string out;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        if (!out.empty()) out += separator;
        out += *it;
    }
    return out;
}

std::string NonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-\xE2\x88\x9E" : "\xE2\x88\x9E";
}

}  // namespace

NumberCulture NumberCulture::FromLocale(std::string_view name) {
    const std::string chosen = name.empty() ? EnvironmentLocaleName() : std::string(name);
    if (IsPlainC(chosen)) return Invariant();
    locale_t locale = newlocale(LC_NUMERIC_MASK, chosen.c_str(), static_cast<locale_t>(nullptr));
    if (!locale) return Invariant();
    NumberCulture culture;
    culture.decimalSeparator = nl_langinfo_l(RADIXCHAR, locale);
    culture.groupSeparator = nl_langinfo_l(THOUSEP, locale);
    culture.groupSizes = GroupSizes(nl_langinfo_l(GROUPING, locale));
    // Freed only now, because the strings nl_langinfo_l returned belong to the locale and had to
    // be copied first.
    freelocale(locale);
    if (culture.decimalSeparator.empty()) culture.decimalSeparator = ".";
    return culture;
}

const NumberCulture& NumberCulture::Current() {
    static const NumberCulture current = FromLocale({});
    return current;
}

std::string NumberCulture::Shortest(double value) const {
    if (!std::isfinite(value)) return NonFinite(value);
    // The shortest round-trip digits and their decimal exponent.
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (error != std::errc()) return "NaN";
    const std::string_view text(buffer, static_cast<size_t>(end - buffer));
    const size_t e = text.find('e');
    std::string_view mantissa = text.substr(0, e);
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    std::string sign;
    if (mantissa.front() == '-') sign = "-", mantissa.remove_prefix(1);
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;

    // 1e14 is still written out in full and 1e15 becomes 1E+15; 0.0001 has exponent -4 and stays,
    // 0.00001 becomes 1E-05.
    if (exponent >= 15 || exponent <= -5) {
        std::string out = sign + digits.substr(0, 1);
        if (digits.size() > 1) out += decimalSeparator + digits.substr(1);
        const int magnitude = std::abs(exponent);
        out += exponent < 0 ? "E-" : "E+";
        if (magnitude < 10) out += '0';
        return out + std::to_string(magnitude);
    }
    std::string whole, fraction;
    if (exponent < 0) {
        whole = "0";
        // 0.05 has the digit 5 and exponent -2, so one zero goes in front of it.
        fraction = std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else {
        const size_t point = static_cast<size_t>(exponent) + 1;
        // 1500 has digits 15 and exponent 3, so two zeros are added to reach the 4 whole digits.
        if (digits.size() < point) digits.append(point - digits.size(), '0');
        whole = digits.substr(0, point);
        fraction = digits.substr(point);
    }
    return sign + whole + (fraction.empty() ? "" : decimalSeparator + fraction);
}

std::string NumberCulture::Grouped(double value) const {
    if (!std::isfinite(value)) return NonFinite(value);
    const double rounded = RoundHalfToEven(value);
    // The largest finite double has 309 digits before the point, so it fits.
    char buffer[400];
    // The sign is left out here and added at the end, so Group counts digits only; -0.4 rounds to
    // zero and gets no minus.
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, std::abs(rounded), std::chars_format::fixed, 0);
    if (error != std::errc()) return "NaN";
    const std::string digits(buffer, static_cast<size_t>(end - buffer));
    return (rounded < 0 ? "-" : "") + Group(digits, groupSizes, groupSeparator);
}

}  // namespace game
