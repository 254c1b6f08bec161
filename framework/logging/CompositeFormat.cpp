/*
 * Expands composite format strings, with items such as {0,8:N2}, into a FormatBuffer.
 * MessageArgs::FormatTo gathers the arguments into one array and hands it to FormatComposite,
 * which parses each item, lets the argument append itself and then pads what was added. The number
 * functions turn a letter and precision into fmt calls: signed values go through the unsigned
 * function, which passes letters it doesn't handle on to the floating one. A malformed format ends
 * up in the buffer as its raw text.
 */
#include "framework/logging/MessageArgs.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace Talvex::FilteredLogger {
namespace {

// Splits a standard specifier such as "X4" into its letter and precision (-1 when not given).
bool ParseSpec(std::string_view spec, char& letter, int& precision) {
    // "X4" gives 'X' and 4, "N" gives 'N' and -1. Trailing characters ("X4a") or a precision above
    // 99 return false, which the callers treat like no specifier at all.
    if (spec.empty()) return false;
    letter = spec.front();
    precision = -1;
    if (spec.size() > 1) {
        int p = 0;
        const auto* end = spec.data() + spec.size();
        const auto result = std::from_chars(spec.data() + 1, end, p);
        if (result.ec != std::errc() || result.ptr != end || p < 0 || p > 99) return false;
        precision = p;
    }
    return true;
}

// Digits of an integer grouped in thousands with ','.
std::string Grouped(std::string_view digits) {
    // Expects digits without a sign, since each character counts towards the groups. "1234567" has
    // 7 characters, so commas go in before positions 1 and 4: "1,234,567".
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

void AppendNumberText(FormatBuffer& out, const std::string& text) { detail::AppendText(out, text); }

std::string FixedGrouped(double value, int precision) {
    // The sign is taken off first so that it isn't grouped: -1234.5 with precision 2 becomes
    // "1234.50", then "-1,234.50". Negative zero gets no sign. With precision 0 there is no dot
    // and the whole text is grouped.
    std::string fixed = fmt::format("{:.{}f}", std::fabs(value), precision);
    const auto dot = fixed.find('.');
    std::string integral = fixed.substr(0, dot);
    std::string result = (std::signbit(value) && value != 0.0 ? "-" : "") + Grouped(integral);
    if (dot != std::string::npos) result += fixed.substr(dot);
    return result;
}

}  // namespace

namespace detail {

void AppendSigned(FormatBuffer& out, long long value, std::string_view spec) {
    if (value < 0) {
        out.push_back('-');
        // Negating in unsigned arithmetic also works for the smallest long long, whose positive
        // counterpart doesn't fit the signed type. The sign is written ahead of any zero padding:
        // -5 with "D4" gives "-0005".
        AppendUnsigned(out, 0ULL - static_cast<unsigned long long>(value), spec);
        return;
    }
    AppendUnsigned(out, static_cast<unsigned long long>(value), spec);
}

void AppendUnsigned(FormatBuffer& out, unsigned long long value, std::string_view spec) {
    char letter;
    int precision;
    if (!ParseSpec(spec, letter, precision)) {
        const fmt::format_int digits(value);
        out.append(digits.data(), digits.data() + digits.size());
        return;
    }
    switch (letter) {
        case 'D':
        case 'd':
            // Precision is a minimum number of digits here: 42 with "D5" gives "00042", and 255
            // with "X4" gives "00FF". Without one, width 1 adds no padding.
            fmt::format_to(std::back_inserter(out), "{:0{}}", value, precision < 0 ? 1 : precision);
            return;
        case 'X':
            fmt::format_to(std::back_inserter(out), "{:0{}X}", value, precision < 0 ? 1 : precision);
            return;
        case 'x':
            fmt::format_to(std::back_inserter(out), "{:0{}x}", value, precision < 0 ? 1 : precision);
            return;
        default:
            // Letters such as N, F and P are handled there: 1234567 with "N0" gives "1,234,567".
            AppendFloating(out, static_cast<double>(value), spec);
            return;
    }
}

void AppendFloating(FormatBuffer& out, double value, std::string_view spec) {
    char letter;
    int precision;
    if (!ParseSpec(spec, letter, precision)) {
        fmt::format_to(std::back_inserter(out), "{}", value);
        return;
    }
    switch (letter) {
        case 'F':
        case 'f':
            fmt::format_to(std::back_inserter(out), "{:.{}f}", value, precision < 0 ? 2 : precision);
            return;
        case 'N':
        case 'n':
            AppendNumberText(out, FixedGrouped(value, precision < 0 ? 2 : precision));
            return;
        case 'E':
            fmt::format_to(std::back_inserter(out), "{:.{}E}", value, precision < 0 ? 6 : precision);
            return;
        case 'e':
            fmt::format_to(std::back_inserter(out), "{:.{}e}", value, precision < 0 ? 6 : precision);
            return;
        case 'P':
        case 'p':
            // The value is a fraction: 0.1234 gives "12.34 %" at the default precision of 2.
            AppendNumberText(out, FixedGrouped(value * 100.0, precision < 0 ? 2 : precision) + " %");
            return;
        default:
            fmt::format_to(std::back_inserter(out), "{}", value);
            return;
    }
}

}  // namespace detail

bool FormatComposite(std::string_view format, ArgumentArray args, FormatBuffer& out) {
    const std::size_t start = out.size();
    // Cuts the buffer back to where this call began, keeping earlier content, and writes the
    // format unexpanded, so no half-expanded message remains.
    auto fail = [&] {
        out.resize(start);
        detail::AppendText(out, format);
        return false;
    };
    std::size_t i = 0;
    const std::size_t n = format.size();
    while (i < n) {
        const char c = format[i];
        // A closing brace outside an item must be doubled; a single one fails the whole format.
        if (c == '}') {
            if (i + 1 < n && format[i + 1] == '}') {
                out.push_back('}');
                i += 2;
                continue;
            }
            return fail();
        }
        if (c != '{') {
            // Copy the plain run up to the next brace in one go.
            std::size_t next = i + 1;
            while (next < n && format[next] != '{' && format[next] != '}') ++next;
            out.append(format.data() + i, format.data() + next);
            i = next;
            continue;
        }
        if (i + 1 < n && format[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        // A format item.
        ++i;
        std::size_t index = 0;
        const auto digitsBegin = i;
        while (i < n && format[i] >= '0' && format[i] <= '9') {
            index = index * 10 + static_cast<std::size_t>(format[i] - '0');
            // Stopping at this bound keeps index from overflowing on a long run of digits; the
            // width limit below does the same and also bounds the padding.
            if (index > 1000000) return fail();
            ++i;
        }
        // An item needs a number, so "{}" and "{name}" fail.
        if (i == digitsBegin) return fail();
        while (i < n && format[i] == ' ') ++i;
        int width = 0;
        bool leftAlign = false;
        if (i < n && format[i] == ',') {
            ++i;
            while (i < n && format[i] == ' ') ++i;
            if (i < n && format[i] == '-') {
                leftAlign = true;
                ++i;
            }
            const auto widthBegin = i;
            while (i < n && format[i] >= '0' && format[i] <= '9') {
                width = width * 10 + (format[i] - '0');
                if (width > 10000) return fail();
                ++i;
            }
            if (i == widthBegin) return fail();
            while (i < n && format[i] == ' ') ++i;
        }
        std::string_view spec;
        if (i < n && format[i] == ':') {
            const auto specBegin = ++i;
            // The specifier runs to the first '}', so a brace can't be escaped inside it.
            while (i < n && format[i] != '}') {
                if (format[i] == '{') return fail();
                ++i;
            }
            spec = format.substr(specBegin, i - specBegin);
        }
        if (i >= n || format[i] != '}') return fail();
        ++i;
        // An index without an argument fails the whole format, while surplus arguments are
        // ignored.
        if (index >= args.size()) return fail();

        const std::size_t itemBegin = out.size();
        args[index].AppendTo(out, spec);
        // Length is measured as buffer growth, so width counts chars, not displayed characters: a
        // multi-byte UTF-8 letter counts once per byte.
        const std::size_t length = out.size() - itemBegin;
        if (static_cast<std::size_t>(width) > length) {
            const std::size_t pad = static_cast<std::size_t>(width) - length;
            if (leftAlign) {
                for (std::size_t k = 0; k < pad; ++k) out.push_back(' ');
            } else {
                // Right alignment shifts the finished text: "42" at width 6 moves 4 places and the
                // gap is filled with spaces. The data pointer is taken after the resize, which may
                // reallocate, and move is used because the two ranges can overlap.
                out.resize(out.size() + pad);
                char* data = out.data();
                std::char_traits<char>::move(data + itemBegin + pad, data + itemBegin, length);
                std::char_traits<char>::assign(data + itemBegin, pad, ' ');
            }
        }
    }
    return true;
}

// The result of FormatComposite can be ignored, as the buffer holds the raw format after a
// failure.
void MessageArgs::FormatTo(FormatBuffer& out) const {
    switch (argsCount) {
        case 0:
            // Without arguments the format isn't parsed, so doubled braces stay doubled.
            detail::AppendText(out, format);
            return;
        case 1: {
            const FormatArg args[] = {arg1};
            FormatComposite(format, args, out);
            return;
        }
        case 2: {
            const FormatArg args[] = {arg1, arg2};
            FormatComposite(format, args, out);
            return;
        }
        case 3: {
            const FormatArg args[] = {arg1, arg2, arg3};
            FormatComposite(format, args, out);
            return;
        }
        case kParametersCount:
            FormatComposite(format, parameters, out);
            return;
        default:
            detail::AppendText(out, format);
            return;
    }
}

}  // namespace Talvex::FilteredLogger
