/*
 * Converts doubles to text and back with std::to_chars and std::from_chars, which do not depend on
 * the process locale.
 */
#include "sdk/ads/InvariantNumber.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace Zentari::HyperCasual {

std::string InvariantText(double value) {
    // The shortest form of a double needs at most 24 characters, so 64 leave ample room.
    std::array<char, 64> buffer{};
    // to_chars without a precision gives the shortest round-trip form and ignores the locale.
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (ec != std::errc()) return "0";
    return std::string(buffer.data(), end);
}

std::optional<double> ReadInvariant(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    // from_chars takes no '+'.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Checked before the range error, so trailing text always rejects: "1.5x" and "1e999x" give
    // nothing, while "1e999" goes on and reads as infinity.
    if (end != text.data() + text.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) return std::numeric_limits<double>::infinity();
    if (ec != std::errc()) return std::nullopt;
    return value;
}

std::optional<double> ParseInvariant(std::string_view text) {
    const std::optional<double> value = ReadInvariant(text);
    // Drops what ReadInvariant lets through as not finite, such as "nan" or "1e999".
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

}  // namespace Zentari::HyperCasual
