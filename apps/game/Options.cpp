#include "apps/game/Options.h"

#include <CLI/CLI.hpp>

namespace app {

std::optional<int> ParseOptions(int argc, char** argv, Options& out) {
    CLI::App cli{"truckpark — park the truck"};
    cli.add_flag("--headless", out.headless, "run without a window");
    cli.add_flag("--autoplay", out.autoplay, "let the built-in driver play");
    cli.add_option("--frames", out.frames, "stop after N frames")->check(CLI::PositiveNumber);
    cli.add_option("--level", out.level, "start at level N (1-based)")->check(CLI::PositiveNumber);
    cli.add_option("--levels", out.levels, "autoplay: play N levels")->check(CLI::PositiveNumber);
    cli.add_option("--data-dir", out.dataDir, "where progress is stored");
    cli.add_option("--screenshot", out.screenshot, "write the last frame to this PNG file");
    cli.add_option("--scene", out.scene, "scene to load (under content/)");
    cli.add_option("--seed", out.seed, "seed of the random source");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    return std::nullopt;
}

}  // namespace app
