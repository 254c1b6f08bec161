// The game program: loads the game scene and runs the frame loop, headless
// (virtual clock, as fast as the machine allows) or in a window.
#include <cstdio>
#include <filesystem>

#include "apps/game/Options.h"
#include "engine/core/Content.h"
#include "engine/core/DataDir.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "framework/utility/ThreadUtility.h"

int main(int argc, char** argv) {
    app::Options options;
    if (auto exit = app::ParseOptions(argc, argv, options)) return *exit;

    Talvex::ThreadUtility::SetMainThreadId();
    engine::Random::Global().Seed(options.seed);
    const std::filesystem::path dataDir =
        options.dataDir.empty() ? engine::DefaultDataDir() : std::filesystem::path(options.dataDir);
    engine::Settings::Open(dataDir);

    if (!options.headless) {
        engine::Log::Info("no window support in this build yet; running headless");
        options.headless = true;
    }

    engine::World world;
    engine::Content::InstallSceneLoader();
    world.LoadSceneNow(options.scene);
    if (!engine::Content::Issues().empty())
        engine::Log::Warning("{} problem(s) in content files", engine::Content::Issues().size());

    const int frames = options.frames.value_or(600);
    constexpr double kFrame = 1.0 / 60.0;
    for (int i = 0; i < frames; ++i) {
        world.Step(kFrame);
        Talvex::ThreadUtility::InvokeAwaitingCallbacks();
    }
    engine::Log::Info("ran {} frames ({:.1f} s of game time)", frames, world.time().time);
    return 0;
}
