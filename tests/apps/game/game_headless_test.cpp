// The game program headless, as a player or CI runs it: it prints the run's
// own report and nothing else, and writes only where --data-dir points.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, since the stream iterator is then at its
// end from the start.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A final newline adds no empty line, while one in the middle is kept: "a\nb" and "a\nb\n" both
// give two lines, "a\n\nb" gives three. Empty text gives no lines at all.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Every file below `dir`, relative to it.
std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> files;
    std::error_code ec;
    // A folder that was never created lists as empty, so comparing a listing with an empty vector
    // passes for an absent folder as well as for an empty one.
    if (!fs::exists(dir, ec)) return files;
    // Folders are walked but not listed, so an empty subfolder leaves no trace in the result. The
    // order of the walk is unspecified, so callers search the list or compare it with an empty
    // one.
    for (const auto& entry : fs::recursive_directory_iterator(dir, ec))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), dir).string());
    return files;
}

struct ProgramRun {
    // Stays -1 for a run that did not exit normally; a real exit code is 0 to 255, so the two
    // cannot be confused.
    int exitCode = -1;
    std::string out, err;
};

// Runs the program with a home and XDG folders of the test's own, so the default folders can be checked.
ProgramRun RunGame(const testing_support::TempDir& dir, const std::string& arguments) {
    // The paths are single-quoted here and must hold no single quote themselves. `arguments` goes
    // in bare, so the shell splits it into words and callers quote their own paths; a quoted empty
    // string reaches the program as an empty argument. The output files lie beside the home and
    // XDG folders, not in them, so they stay out of those listings, and each run overwrites the
    // last one's output.
    const std::string command = "env HOME='" + (dir / "home").string() + "' XDG_DATA_HOME='" +
                                (dir / "xdg-data").string() + "' XDG_CACHE_HOME='" + (dir / "xdg-cache").string() +
                                "' '" + testing_support::BuiltProgram("truckpark").string() + "' " + arguments + " >'" +
                                (dir / "out.txt").string() + "' 2>'" + (dir / "err.txt").string() + "'";
    ProgramRun run;
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code, so the code has to be unpacked from
    // it.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadAll(dir / "out.txt");
    run.err = ReadAll(dir / "err.txt");
    return run;
}

// Two runs share one data folder: the first wins levels 1 and 2, and the second has to go on from
// there.
TEST(GameHeadless, AutoplayPrintsOnlyItsReportAndWritesOnlyUnderTheDataFolder) {
    testing_support::TempDir dir{"tp-headless"};
    const fs::path data = dir / "chosen";
    const ProgramRun run = RunGame(dir, "--headless --autoplay --levels 2 --data-dir '" + data.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    const auto lines = Lines(run.out);
    // One line for each of the two levels and one for the total. This has to be an ASSERT, because
    // the lines are indexed below.
    ASSERT_EQ(lines.size(), 3u) << run.out;
    // regex_match needs the whole line to fit, so "won in 12.3 s" passes, but a second decimal or
    // trailing text fails.
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(level 1: won in \d+\.\d s)"))) << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(level 2: won in \d+\.\d s)"))) << lines[1];
    EXPECT_EQ(lines[2], "autoplay: 2 of 2 levels won");
#ifdef NDEBUG
    EXPECT_EQ(run.err, "") << "a release run shows warnings and errors only, and there are none";
#else
    // A development build (the sanitizer builds) also shows information lines; still no warning or error.
    // A message of several lines carries its level on its first line only.
    const std::regex header(R"(\d\d:\d\d:\d\d\.\d{3} ([A-Z]+): .*)");
    // Never set back to false: once a header has been seen, a line without one counts as the
    // continuation of a message, so only lines ahead of the first header are reported.
    bool inMessage = false;
    for (const auto& line : Lines(run.err)) {
        std::smatch m;
        if (std::regex_match(line, m, header)) {
            EXPECT_EQ(m[1].str(), "INFO") << line;
            inMessage = true;
        } else {
            EXPECT_TRUE(inMessage) << "a line outside any log message: " << line;
        }
    }
#endif

    const auto written = Listing(data);
    EXPECT_NE(std::find(written.begin(), written.end(), "settings.sqlite"), written.end());
    // The prefix test also lets SQLite's side files through, such as settings.sqlite-journal or
    // settings.sqlite-wal.
    for (const auto& file : written)  // the settings store and the platform stand-ins' event log
        EXPECT_TRUE(file.rfind("settings.sqlite", 0) == 0 || file == "platform_events.jsonl")
            << "unexpected file " << file;
    EXPECT_TRUE(fs::is_directory(data / "cache")) << "the cache lives under the data folder";
    EXPECT_EQ(Listing(dir / "home"), std::vector<std::string>{});
    EXPECT_EQ(Listing(dir / "xdg-data"), std::vector<std::string>{});
    EXPECT_EQ(Listing(dir / "xdg-cache"), std::vector<std::string>{});
    // The listings above would overlook a program folder created but left empty, so its absence is
    // checked directly.
    EXPECT_FALSE(fs::exists(dir / "xdg-data" / "truckpark"));
    EXPECT_FALSE(fs::exists(dir / "xdg-cache" / "truckpark"));

    // The stored progress is read back by the next run from the same folder.
    const ProgramRun next = RunGame(dir, "--headless --autoplay --levels 1 --data-dir '" + data.string() + "'");
    ASSERT_EQ(next.exitCode, 0) << next.out << next.err;
    // rfind from position 0 can only match at the start, so this is a prefix test; the time after
    // "won" is left open.
    EXPECT_EQ(Lines(next.out).front().rfind("level 3: won", 0), 0u) << next.out;
}

// With both XDG variables set, the settings and the cache go to a truckpark folder under each, and
// the home folder stays without files.
TEST(GameHeadless, WithoutADataFolderTheXdgOneIsUsed) {
    testing_support::TempDir dir{"tp-headless"};
    const ProgramRun run = RunGame(dir, "--headless --frames 30");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(Lines(run.out), std::vector<std::string>{"ran 30 frames (0.5 s of game time)"}) << "frames of 1/60 s";
    EXPECT_TRUE(fs::exists(dir / "xdg-data" / "truckpark" / "settings.sqlite"));
    EXPECT_TRUE(fs::is_directory(dir / "xdg-cache" / "truckpark"));
    EXPECT_EQ(Listing(dir / "home"), std::vector<std::string>{});
}

TEST(GameHeadless, EveryBadArgumentExitsTwoWithOneLine) {
    testing_support::TempDir dir{"tp-headless"};
    // The shell parses these strings, so '' is an empty value. The long numbers overflow on
    // purpose: 2147483648 is one more than a signed 32-bit integer holds, and the 23-digit seed is
    // beyond 64 bits.
    const char* cases[] = {
        "--level 0",
        "--level -1",
        "--level 2147483648",  // past the last level a run can reach
        "--level abc",
        "--level",
        "--frames 0",
        "--frames 99999999999",
        "--levels -3",
        "--seed -5",
        "--seed 99999999999999999999999",
        "--seed 1.5",
        "--bogus",
        "stray",
        "--data-dir ''",
        "--services ftp://127.0.0.1/",
        "--services ''",
        "--level 3 --level 4",
        "--screenshot shot.png",  // with --headless below
    };
    for (const char* arguments : cases) {
        const ProgramRun run = RunGame(dir, std::string("--headless ") + arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
        const auto lines = Lines(run.err);
        // A wrong line count ends the whole test, not just this case, because lines[0] might not
        // exist.
        ASSERT_EQ(lines.size(), 1u) << arguments << ": " << run.err;
        EXPECT_EQ(lines[0].rfind("truckpark: ", 0), 0u) << arguments << ": " << lines[0];
        EXPECT_LT(lines[0].size(), 120u) << arguments << ": " << lines[0];
    }
    // A case that got past the argument check would have left its settings here, as the run
    // without a data folder does above.
    EXPECT_EQ(Listing(dir / "xdg-data"), std::vector<std::string>{}) << "nothing ran";
}

// 18446744073709551615 is 2^64 - 1, the largest unsigned 64-bit value, so the seed's upper limit
// is itself allowed.
TEST(GameHeadless, TheLargestValuesAreAccepted) {
    testing_support::TempDir dir{"tp-headless"};
    const ProgramRun run =
        RunGame(dir, "--headless --frames 1 --seed 18446744073709551615 --data-dir '" + (dir / "data").string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const ProgramRun help = RunGame(dir, "--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--seed"), std::string::npos);
}

// 2147483647 is 2^31 - 1; counting one further would not fit a signed 32-bit integer. So after a
// win the same level comes again, and both report lines name it.
TEST(GameHeadless, TheLastLevelIsReplayedWithoutTheCounterOverflowing) {
    testing_support::TempDir dir{"tp-headless"};
    const std::string data = " --data-dir '" + (dir / "data").string() + "'";
    const ProgramRun run = RunGame(dir, "--headless --autoplay --levels 2 --level 2147483647" + data);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    EXPECT_EQ(lines[0].rfind("level 2147483647: won", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("level 2147483647: won", 0), 0u) << lines[1];
    // The next run reads the stored progress back: still the last level, not a negative one.
    const ProgramRun next = RunGame(dir, "--headless --autoplay --levels 1" + data);
    ASSERT_EQ(next.exitCode, 0) << next.out << next.err;
    EXPECT_EQ(Lines(next.out).front().rfind("level 2147483647: won", 0), 0u) << next.out;
}

}  // namespace

namespace {

// A scene without levels (the vehicle prototypes') is played as it is; a scene that cannot be built is exit 4.
TEST(GameHeadless, OtherScenesOpenAndAMissingSceneIsReported) {
    testing_support::TempDir dir{"tp-headless"};
    const std::string data = " --data-dir '" + (dir / "data").string() + "'";
    const ProgramRun debug = RunGame(dir, "--headless --scene scenes/vehicles_debug --frames 30" + data);
    EXPECT_EQ(debug.exitCode, 0) << debug.out << debug.err;
    EXPECT_EQ(Lines(debug.out), std::vector<std::string>{"ran 30 frames (0.5 s of game time)"});
    const ProgramRun missing = RunGame(dir, "--headless --scene scenes/no_such_scene --frames 30" + data);
    EXPECT_EQ(missing.exitCode, 4);
    EXPECT_NE(missing.err.find("could not be built"), std::string::npos) << missing.err;
    // The same scene that ran with --frames above is refused here with the exit code of a scene
    // that cannot be built.
    const ProgramRun noLevels = RunGame(dir, "--headless --autoplay --scene scenes/vehicles_debug" + data);
    EXPECT_EQ(noLevels.exitCode, 4) << "autoplay needs levels to play";
}

}  // namespace

// Headless, the program maps no window, GL or audio library: those live in the window module,
// which only a window loads.
TEST(GameHeadless, LoadsNoWindowGlOrAudioLibrary) {
    testing_support::TempDir dir{"tp-headless-libs"};
    // LD_DEBUG=files makes the dynamic loader log the libraries it opens, and LD_DEBUG_OUTPUT
    // names the file, to which the loader adds a dot and the process id.
    const std::string command = "env LD_DEBUG=files LD_DEBUG_OUTPUT='" + (dir / "ld").string() + "' '" +
                                testing_support::BuiltProgram("truckpark").string() + "' --headless --frames 2" +
                                " --data-dir '" + (dir / "data").string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    std::string loaded;
    // The data folder's files are in this listing too; the "ld." prefix picks out the loader's
    // records.
    for (const std::string& file : Listing(dir.path()))
        if (file.rfind("ld.", 0) == 0) loaded += ReadAll(dir / file);
    // Guards the checks below, which would all pass on an empty record.
    ASSERT_NE(loaded.find("libengine_core"), std::string::npos) << "the loader's record was not written";
    // These are plain substring searches, so "libGL" also catches longer names such as libGLX.
    for (const char* library :
         {"libSDL2", "libepoxy", "libGL", "libEGL", "libasound", "libpulse", "libengine_render", "truckpark_window"})
        EXPECT_EQ(loaded.find(library), std::string::npos) << library << " is loaded headless";
}
