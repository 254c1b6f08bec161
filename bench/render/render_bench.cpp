// Frames of the demo scene at 1280x720: frames per second, CPU time per frame
// and draw calls per frame. Without a display it starts itself again under
// xvfb-run (software rendering); with no X server at all it reports so and
// exits 0 without figures.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/support/WindowBench.h"
#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/render/RenderApp.h"
#include "game/art/GameArt.h"

namespace {

struct Scene {
    std::unique_ptr<engine::RenderApp> app;
    std::unique_ptr<engine::World> world;
};

Scene* TheScene() {
    static Scene* scene = [] {
        auto* s = new Scene;
        game::art::RegisterGameArt();  // the demo scene wears the game's pictures
        engine::RenderAppOptions options;
        options.window.title = "render bench";
        options.window.vsync = false;  // measure the work, not the display's rate
        options.audio = false;
        s->app = std::make_unique<engine::RenderApp>(options);
        std::string error;
        if (!s->app->Open(error)) {
            std::fprintf(stderr, "render_bench: %s\n", error.c_str());
            return static_cast<Scene*>(nullptr);
        }
        s->world = std::make_unique<engine::World>();
        if (!engine::Content::BuildScene(*s->world, "demo/scenes/demo")) return static_cast<Scene*>(nullptr);
        for (int i = 0; i < 10; ++i) {  // shaders, uploads, first particles
            s->app->Frame(*s->world, 1.0 / 60);
            s->app->window().Swap();
        }
        return s;
    }();
    return scene;
}

bench::FrameFigures g_figures;

void BM_DemoSceneFrame(benchmark::State& state) {
    Scene* s = TheScene();
    if (!s) {
        state.SkipWithError("no window");
        return;
    }
    g_figures = bench::MeasureFrames(state, *s->app, *s->world);
}
BENCHMARK(BM_DemoSceneFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::WindowBenchMain(argc, argv, "render_demo", g_figures); }
