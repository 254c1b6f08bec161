#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/MediationScenario.h"

namespace app {

struct Options {
    bool headless = false;
    bool autoplay = false;
    std::optional<int> frames;  // stop after this many frames
    std::optional<int> level;   // start at this level (1-based)
    std::optional<int> levels;  // autoplay: play this many levels
    std::string dataDir;        // empty: the user's data directory
    std::string screenshot;     // write a PNG of the last frame here
    std::string scene = "scenes/game";
    std::uint64_t seed = 1;
    std::string services;  // base address of the SDK's services; empty: none
    // --ads: how the test advert network behaves (a scenario text, or @FILE for a scenario file);
    // unset: the setting "platform.ads_scenario", else no fill.
    std::optional<platform::MediationScenario> ads;
    // --hold-results: the driver leaves the first result screen up instead of collecting (for screenshots).
    bool holdResults = false;
    bool idle = false;  // --idle: the driver starts the level, touches the wheel once and leaves the truck standing
    // --pause-at N: the driver taps the pause button N seconds into the level and leaves the menu up.
    std::optional<int> pauseAt;
    // --size WxH: the window's size in pixels (unset: the window's own default).
    std::optional<int> width, height;
    bool gles = false;  // --gles: the window on an OpenGL ES 3.0 context
};

// Each side of --size, in pixels.
inline constexpr int kMinWindowSide = 160;
inline constexpr int kMaxWindowSide = 8192;

inline constexpr int kMaxPauseAt = 600;  // seconds

// The exit code for a command line the program cannot run.
inline constexpr int kBadArguments = 2;

// Parses the command line; returns an exit code when the program should stop:
// 0 once the help is shown, kBadArguments for an unknown option, a missing
// value or any value out of its range (each told on one line of `errors`).
std::optional<int> ParseOptions(int argc, char** argv, Options& out, std::FILE* errors = stderr);

}  // namespace app
