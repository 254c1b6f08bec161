#pragma once
#include <cstdint>
#include <optional>
#include <string>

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
};

// Parses the command line; returns an exit code when the program should stop
// (help shown: 0, bad arguments: 2).
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

}  // namespace app
