// The game program. By default it opens the window and runs at the display's
// pace (60 frames a second without vsync); --headless runs without one on a
// virtual clock of 1/60 s frames, as fast as the machine allows. --autoplay
// lets the built-in driver play (one line per level, then a summary);
// --screenshot FILE --frames N draws N frames and writes the last one.
//
// The window, GL and audio libraries are in a module of their own that only
// the window path loads (WindowSession.h): a headless run never maps them,
// so it starts faster and smaller, and runs where they are not installed.
//
// Exit codes: 0 done (every autoplayed level won); 1 an autoplayed level was
// lost, or the screenshot could not be written; 2 bad arguments; 3 no window
// could be opened (try --headless); 4 the scene could not be built.
#include <cstdio>

#include "apps/game/GameRun.h"
#include "apps/game/Options.h"
#include "apps/game/WindowSession.h"
#include "game/level/LevelManager.h"

namespace {

// Headless frames are the game's own frames (the window targets the same rate); the physics
// steps at its fixed 50 Hz within them.
constexpr double kFrame = 1.0 / game::LevelManager::kTargetFrameRate;

int RunHeadless(app::GameRun& run, const app::Options& options) {
    run.world().SetPresented(false);  // nothing draws: particles and other looks are skipped
    if (options.autoplay) {
        // Stops once every level asked for is played, or after --frames if given.
        const long long cap = options.frames ? *options.frames : -1;
        for (long long i = 0; !run.autoplayDone() && (cap < 0 || i < cap); ++i) run.Step(kFrame);
        run.PrintSummary();
        return run.ExitCode();
    }
    const int frames = options.frames.value_or(600);
    for (int i = 0; i < frames; ++i) run.Step(kFrame);
    std::printf("ran %d frames (%.1f s of game time)\n", frames, run.world().time().time);
    return 0;
}

int RunWindow(app::GameRun& run, const app::Options& options) {
    app::WindowSession session;
    session.world = &run.world();
    session.autoplay = options.autoplay;
    session.frames = options.frames;
    session.screenshot = options.screenshot;
    session.width = options.width;
    session.height = options.height;
    session.gles = options.gles;
    session.autoplayDone = [&run] { return run.autoplayDone(); };
    session.printSummary = [&run] { run.PrintSummary(); };
    session.exitCode = [&run] { return run.ExitCode(); };
    session.statusText = [&run] { return run.StatusText(); };
    session.physicsMs = [&run] { return run.physicsMs(); };
    return app::RunInWindow(session);
}

}  // namespace

int main(int argc, char** argv) {
    app::Options options;
    if (auto exit = app::ParseOptions(argc, argv, options)) return *exit;
    if (!options.screenshot.empty() && options.headless) {
        std::fprintf(stderr, "truckpark: --screenshot needs the window; leave out --headless\n");
        return app::kBadArguments;
    }

    app::GameRun run(options);
    if (!run.Start()) return 4;
    return options.headless ? RunHeadless(run, options) : RunWindow(run, options);
}
