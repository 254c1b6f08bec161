/*
 * Checks the formatting of messages with numbered items such as {0,5} or {0:X4}, how malformed
 * formats come out, and how a message picks its arguments. The table tests call FormatComposite
 * through a small helper that returns a string. The last test goes through MessageArgs, which
 * reads either its single argument fields or a parameter array.
 */
#include "framework/logging/MessageArgs.h"

#include <gtest/gtest.h>
#include <vector>

using Talvex::FilteredLogger::FormatArg;
using Talvex::FilteredLogger::FormatBuffer;
using Talvex::FilteredLogger::FormatComposite;

namespace {

enum class Placement { Banner = 1, Interstitial = 2 };

std::string Format(std::string_view format, std::vector<FormatArg> args) {
    FormatBuffer out;
    FormatComposite(format, args, out);
    // The length is passed along, so the copy does not depend on a terminating null in the buffer.
    return std::string(out.data(), out.size());
}

TEST(CompositeFormat, ItemsSpecifiersAndBraces) {
    // Named locals live as long as the table below, so an argument that refers to its source would
    // stay valid.
    const int one = 1;
    const int minusFive = -5;
    const int minusOne = -1;
    const double pi = 3.14159;
    const double share = 0.256;
    const long long big = 1234567;
    const unsigned char byte = 255;
    const bool yes = true;
    const std::string text = "abc";
    const char* cText = "c-string";
    const Placement placement = Placement::Interstitial;
    const double third = 1.0 / 3.0;
    struct Case {
        const char* format;
        std::vector<FormatArg> args;
        const char* expected;
    };
    // A width pads on the left, or on the right when negative, and never cuts: abc in a width of 2
    // stays abc. The number after X or D is a minimum of digits, so 255 becomes 00FF and -5
    // becomes -005, the sign not counted. P multiplies by 100, which turns 0.256 into 25.6 %.
    const Case cases[] = {
        {"x={0}", {one}, "x=1"},
        {"{1}{0}{1}", {text, one}, "1abc1"},
        {"{{x}} {0}", {one}, "{x} 1"},
        {"[{0,5}]", {one}, "[    1]"},
        {"[{0,-5}]", {text}, "[abc  ]"},
        {"[{0, 2}]", {text}, "[abc]"},
        {"{0:X4}", {byte}, "00FF"},
        {"{0:x}", {minusOne}, "ffffffff"},
        {"{0:D3}", {minusFive}, "-005"},
        {"{0:F2}", {pi}, "3.14"},
        {"{0:N0}", {big}, "1,234,567"},
        {"{0:N2}", {pi}, "3.14"},
        {"{0:P1}", {share}, "25.6 %"},
        {"{0}", {third}, "0.3333333333333333"},
        {"{0} {1} {2}", {yes, cText, placement}, "True c-string 2"},
        {"{0}", {"literal"}, "literal"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.format, c.args), c.expected) << c.format;
}

TEST(CompositeFormat, FormatsThatDoNotParseAreWrittenUnformatted) {
    const int one = 1;
    // With one argument given, index 1 is already out of range. The other entries have stray or
    // unclosed braces, a bad index or a missing width, and the whole format comes back unchanged.
    for (const char* format : {"{1}", "{", "}", "x}y", "{0", "{a}", "{0,}", "{0:{}}", "{-1}"}) {
        EXPECT_EQ(Format(format, {one}), format) << format;
    }
}

TEST(CompositeFormat, MessageArgsSelectTheirArguments) {
    const int a = 1, b = 2, c = 3;
    const FormatArg many[] = {a, b, c, "d"};
    Talvex::FilteredLogger::MessageArgs args;
    args.format = "{0}{1}{2}";
    auto text = [&] {
        FormatBuffer out;
        args.FormatTo(out);
        return std::string(out.data(), out.size());
    };
    EXPECT_EQ(text(), "{0}{1}{2}");  // no arguments: the format itself
    args.arg1 = a;
    args.arg2 = b;
    args.arg3 = c;
    // The count decides and not the fields: arg3 is set, but with a count of 2 the item {2} has no
    // argument.
    args.argsCount = 2;
    EXPECT_EQ(text(), "{0}{1}{2}");  // only two of three given: unformatted
    args.argsCount = 3;
    EXPECT_EQ(text(), "123");
    args.format = "{3}{0}";
    args.parameters = many;
    // This special count makes FormatTo read the parameters array in place of arg1 to arg3, so
    // {3}{0} picks "d" and 1.
    args.argsCount = Talvex::FilteredLogger::MessageArgs::kParametersCount;
    EXPECT_EQ(text(), "d1");
}

}  // namespace
