// The program's command line: the window and screenshot options, and the one-line message and exit
// code for each kind of bad value.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "apps/game/Options.h"

namespace {

// `exit` is empty when the arguments were accepted and the program may go on; otherwise it holds
// the exit code, with the message in `errors`.
struct Parsed {
    std::optional<int> exit;
    app::Options options;
    std::string errors;
};

// Takes the arguments by value because it puts the program name in front and hands out writable
// pointers. The name must go in before the loop: argv points into these strings, and a later
// insertion would move them.
Parsed Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "truckpark");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    Parsed out;
    char* buffer = nullptr;
    size_t length = 0;
    // A stream that writes into a heap buffer. `buffer` and `length` are only reliable after a
    // flush or close, so fclose comes before the copy, and the caller has to free the buffer.
    std::FILE* errors = open_memstream(&buffer, &length);
    out.exit = app::ParseOptions(static_cast<int>(argv.size()), argv.data(), out.options, errors);
    std::fclose(errors);
    out.errors.assign(buffer, length);
    std::free(buffer);
    return out;
}

TEST(Options, WindowSizeAndContext) {
    const Parsed plain = Parse({});
    ASSERT_FALSE(plain.exit);
    EXPECT_FALSE(plain.options.width || plain.options.height || plain.options.gles || plain.options.holdResults);

    const Parsed phone = Parse({"--size", "2400x1080", "--gles"});
    ASSERT_FALSE(phone.exit) << phone.errors;
    EXPECT_EQ(phone.options.width, 2400);
    EXPECT_EQ(phone.options.height, 1080);
    EXPECT_TRUE(phone.options.gles);

    // Both limits are themselves allowed, and each side is checked alone, so a window far taller
    // than wide is accepted.
    const Parsed smallest = Parse({"--size", "160x8192"});
    ASSERT_FALSE(smallest.exit) << smallest.errors;
    EXPECT_EQ(smallest.options.width, app::kMinWindowSide);
    EXPECT_EQ(smallest.options.height, app::kMaxWindowSide);
}

TEST(Options, HeldResultsKeepTheAutoplayRunOnItsScreen) {
    const Parsed window = Parse({"--autoplay", "--hold-results", "--screenshot", "out.png", "--frames", "900"});
    ASSERT_FALSE(window.exit) << window.errors;
    EXPECT_TRUE(window.options.holdResults);
    EXPECT_EQ(window.options.frames, 900);

    // Headless, held results also need --frames; the table of bad values below has the same
    // arguments without it.
    const Parsed headless = Parse({"--headless", "--autoplay", "--hold-results", "--frames", "600"});
    ASSERT_FALSE(headless.exit) << headless.errors;
    EXPECT_TRUE(headless.options.holdResults);

    const Parsed paused = Parse({"--autoplay", "--pause-at", "6"});
    ASSERT_FALSE(paused.exit) << paused.errors;
    EXPECT_EQ(paused.options.pauseAt, 6);
    EXPECT_FALSE(paused.options.holdResults);

    const Parsed idle = Parse({"--autoplay", "--idle", "--hold-results", "--level", "3"});
    ASSERT_FALSE(idle.exit) << idle.errors;
    EXPECT_TRUE(idle.options.idle);
}

TEST(Options, BadValuesStopWithOneLine) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // A message may be just a part of the expected line. 100 and 9000 are well-formed sizes
    // outside the range, while a sign, a space or a third number already breaks the WIDTHxHEIGHT
    // form. 601 is the first value past the upper limit of --pause-at.
    const std::vector<Case> cases = {
        {{"--size", "2400"}, "--size: '2400' is not WIDTHxHEIGHT"},
        {{"--size", "2400x"}, "--size: '2400x' is not WIDTHxHEIGHT"},
        {{"--size", "x1080"}, "--size: 'x1080' is not WIDTHxHEIGHT"},
        {{"--size", "100x1080"}, "from 160 to 8192"},
        {{"--size", "2400x9000"}, "from 160 to 8192"},
        {{"--size", "-2400x1080"}, "is not WIDTHxHEIGHT"},
        {{"--size", "2400x1080x3"}, "is not WIDTHxHEIGHT"},
        {{"--size", "24 00x1080"}, "is not WIDTHxHEIGHT"},
        {{"--hold-results"}, "--hold-results: needs --autoplay"},
        {{"--idle"}, "--idle: needs --autoplay"},
        {{"--headless", "--autoplay", "--hold-results"}, "--hold-results: needs --frames"},
        {{"--headless", "--gles"}, "--gles: needs the window"},
        {{"--pause-at", "5"}, "--pause-at: needs --autoplay"},
        {{"--autoplay", "--headless", "--pause-at", "5"}, "--pause-at: needs --frames"},
        {{"--autoplay", "--pause-at", "601"}, "--pause-at: '601' is not a whole number from 0 to 600"},
        {{"--autoplay", "--pause-at", "1.5"}, "--pause-at: '1.5' is not a whole number"},
        {{"--headless", "--size", "1280x720"}, "--size: needs the window"},
    };
    for (const Case& c : cases) {
        std::string row;
        for (const std::string& a : c.args) row += a + " ";
        const Parsed p = Parse(c.args);
        // An empty optional never equals a value, so a case that was wrongly accepted fails here
        // too.
        EXPECT_EQ(p.exit, app::kBadArguments) << row;
        EXPECT_NE(p.errors.find(c.message), std::string::npos) << row << "-> " << p.errors;
        // The first newline must be the last character, which means exactly one finished line. For
        // empty text both sides would be npos, so it is the message check above that catches a
        // silent failure.
        EXPECT_EQ(p.errors.find('\n'), p.errors.size() - 1) << row << ": one line";
    }
}

}  // namespace
