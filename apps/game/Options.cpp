/*
 * Turns the command line into an Options value or a single line of complaint. Numbers are taken as
 * text during the parse and converted afterwards; checks of single options and then of
 * combinations follow, each skipped once an error is set, so the first problem found is the one
 * printed. ParseOptions returns nothing when the run may go on, and otherwise the exit code to end
 * with. After an error, the options may already be partly filled in.
 */
#include "apps/game/Options.h"

#include <charconv>
#include <limits>
#include <string_view>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "game/level/LevelManager.h"

namespace app {
namespace {

// A message on one line, whatever the user typed into it.
std::string OneLine(std::string_view text) {
    std::string out;
    // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative, count
    // as below 0x20 and turn into blanks.
    for (char c : text) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
    return out;
}

// A whole number in plain decimal digits (a sign only for negative numbers) from lo to hi.
template <class T>
std::optional<T> WholeNumber(const std::string& text, T lo, T hi) {
    T value{};
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars skips no blanks, takes no "+" and reports overflow as an error. It stops at the
    // first character that does not fit, so "12x" gives 12 with `end` before `last` and is refused
    // below.
    const auto [end, error] = std::from_chars(first, last, value);
    if (text.empty() || error != std::errc{} || end != last || value < lo || value > hi) return std::nullopt;
    return value;
}

// A numeric option, read as text so that every bad value gets the same plain message.
struct Number {
    const char* name;
    std::string text;
    // Set on registration. The parser keeps a reference to `text`, so a Number must not be moved
    // or destroyed before the parse is over.
    CLI::Option* option = nullptr;
};

template <class T>
bool Read(const Number& option, T lo, T hi, std::optional<T>& out, std::string& error) {
    // An option that was not given counts as read and leaves `out` untouched; false is only for a
    // bad value.
    if (option.option->count() == 0) return true;
    out = WholeNumber(option.text, lo, hi);
    if (!out) error = fmt::format("{}: '{}' is not a whole number from {} to {}", option.name, option.text, lo, hi);
    return out.has_value();
}

// "2400x1080": width and height, each a whole number in its range.
bool ReadSize(const std::string& text, std::optional<int>& width, std::optional<int>& height, std::string& error) {
    // Splits at the first "x": "2400x1080" gives 2400 and 1080, while "1x2x3" leaves "2x3" as the
    // height, which is no whole number.
    const size_t x = text.find('x');
    width = x == std::string::npos ? std::nullopt : WholeNumber(text.substr(0, x), kMinWindowSide, kMaxWindowSide);
    height = x == std::string::npos ? std::nullopt : WholeNumber(text.substr(x + 1), kMinWindowSide, kMaxWindowSide);
    if (width && height) return true;
    // One good side must not survive alone: for "2400xabc" the width is dropped too.
    width.reset(), height.reset();
    error = fmt::format("--size: '{}' is not WIDTHxHEIGHT, each a whole number from {} to {}", text, kMinWindowSide,
                        kMaxWindowSide);
    return false;
}

}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, Options& out, std::FILE* errors) {
    constexpr int kMaxInt = std::numeric_limits<int>::max();
    constexpr std::uint64_t kMaxSeed = std::numeric_limits<std::uint64_t>::max();
    Number frames{"--frames", {}}, level{"--level", {}}, levels{"--levels", {}}, seed{"--seed", {}},
        pauseAt{"--pause-at", {}};

    CLI::App cli{"truckpark — park the truck"};
    cli.add_flag("--headless", out.headless, "run without a window");
    cli.add_flag("--autoplay", out.autoplay, "let the built-in driver play");
    // Takes the Number by reference because the option is bound to its text; a copy would be gone
    // before the parse writes to it.
    auto number = [&](Number& option, const std::string& help) {
        option.option = cli.add_option(option.name, option.text, help)->type_name("N");
    };
    number(frames, "stop after N frames (1 or more)");
    number(level, fmt::format("start at level N (1 to {})", game::LevelManager::kMaxLevelNumber));
    number(levels, "autoplay: play N levels (1 or more)");
    number(seed, fmt::format("seed of the random source (0 to {})", kMaxSeed));
    CLI::Option* dataDir = cli.add_option("--data-dir", out.dataDir, "where progress is stored")->type_name("DIR");
    CLI::Option* screenshot =
        cli.add_option("--screenshot", out.screenshot, "write the last frame to this PNG file")->type_name("FILE");
    CLI::Option* scene = cli.add_option("--scene", out.scene, "scene to load (under content/)")->type_name("NAME");
    CLI::Option* services =
        cli.add_option("--services", out.services, "base address of the remote configuration, ad and asset servers")
            ->type_name("URL");

    cli.add_flag("--hold-results", out.holdResults,
                 "autoplay: stay on the first result screen instead of collecting (for screenshots)");
    cli.add_flag("--idle", out.idle,
                 "autoplay: touch the wheel once and leave the truck standing (a timed level runs out)");
    number(pauseAt, fmt::format("autoplay: pause N seconds into the level and stay paused (0 to {})", kMaxPauseAt));
    std::string sizeText;
    CLI::Option* size =
        cli.add_option("--size", sizeText, "the window's size in pixels, e.g. 2400x1080")->type_name("WxH");
    cli.add_flag("--gles", out.gles, "run the window on an OpenGL ES 3.0 context");

    std::string adsText;
    CLI::Option* ads =
        cli.add_option("--ads", adsText,
                       "the test advert network's scenario, e.g. fill=0.8,reward=always, or @FILE to read one")
            ->type_name("SCENARIO");

    std::string error;
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Prints the help and hands back its exit code, so the caller ends the run instead of
        // starting the game. Both help types derive from ParseError, so their handlers have to
        // stand before that one.
        return cli.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        error = e.what();
    }

    if (error.empty()) {
        // Read fills an optional, so the seed goes through a local and out.seed keeps its default
        // when --seed is not given.
        std::optional<std::uint64_t> seedValue;
        // The first bad value is the one reported.
        (void)(Read(frames, 1, kMaxInt, out.frames, error) &&
               Read(level, 1, game::LevelManager::kMaxLevelNumber, out.level, error) &&
               Read(levels, 1, kMaxInt, out.levels, error) && Read(pauseAt, 0, kMaxPauseAt, out.pauseAt, error) &&
               Read(seed, std::uint64_t{0}, kMaxSeed, seedValue, error));
        if (seedValue) out.seed = *seedValue;
    }
    if (error.empty()) {
        // An empty text would quietly mean "the default".
        if (dataDir->count() > 0 && out.dataDir.empty())
            error = "--data-dir: needs a folder";
        else if (screenshot->count() > 0 && out.screenshot.empty())
            error = "--screenshot: needs a file";
        else if (scene->count() > 0 && out.scene.empty())
            error = "--scene: needs a scene name";
        else if (services->count() > 0 && !out.services.starts_with("http://") && !out.services.starts_with("https://"))
            error = "--services: needs an http:// or https:// address";
    }
    // The text is looked at only if the option was given; otherwise width and height stay as they
    // were.
    if (error.empty() && size->count() > 0) (void)ReadSize(sizeText, out.width, out.height, error);
    if (error.empty() && out.idle && !out.autoplay) error = "--idle: needs --autoplay";
    if (error.empty() && (out.holdResults || out.pauseAt)) {
        // With both options given, the message names --hold-results.
        const char* name = out.holdResults ? "--hold-results" : "--pause-at";
        if (!out.autoplay)
            error = fmt::format("{}: needs --autoplay", name);
        else if (out.headless && !out.frames)
            error = fmt::format("{}: needs --frames when headless (the run would never end)", name);
    }
    // Both options act on the window, which a headless run does not have. If both were given, the
    // message names --gles.
    if (error.empty() && out.headless && (size->count() > 0 || out.gles))
        error = fmt::format("{}: needs the window; leave out --headless", out.gles ? "--gles" : "--size");
    if (error.empty() && ads->count() > 0) {
        // "@ads.txt" loads the file "ads.txt"; text without the leading "@" is itself the
        // scenario.
        const platform::MediationScenarioResult read = adsText.starts_with('@')
                                                           ? platform::LoadMediationScenarioFile(adsText.substr(1))
                                                           : platform::ParseMediationScenario(adsText);
        if (read.ok())
            out.ads = read.scenario;
        else
            error = "--ads: " + read.error;
    }
    if (error.empty()) return std::nullopt;
    // The message can quote what the user typed, so it is flattened to one line and passed as an
    // argument, not as the format string, where a "%" in it would be interpreted.
    std::fprintf(errors, "truckpark: %s (see --help)\n", OneLine(error).c_str());
    return kBadArguments;
}

}  // namespace app
