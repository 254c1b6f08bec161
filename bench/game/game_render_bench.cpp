// Frames of level 4 of the game at 1280x720, with the autoplay driver at the
// wheel: frames per second, CPU time per frame and draw calls per frame.
// Without a display it starts itself again under xvfb-run (software
// rendering); with no X server at all it reports so and exits 0 without figures.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "apps/game/UiBridge.h"
#include "bench/game/GameBenchRun.h"
#include "bench/support/WindowBench.h"
#include "engine/render/RenderApp.h"
#include "engine/ui/UISystem.h"

namespace {

struct Scene {
    std::unique_ptr<engine::RenderApp> app;
    std::unique_ptr<bench_game::GameBenchRun> run;
};

Scene* TheScene() {
    static Scene* scene = [] {
        auto* s = new Scene;
        engine::RenderAppOptions options;
        options.window.title = "game render bench";
        options.window.vsync = false;  // measure the work, not the display's rate
        options.audio = false;
        s->app = std::make_unique<engine::RenderApp>(options);
        std::string error;
        if (!s->app->Open(error)) {
            std::fprintf(stderr, "game_render_bench: %s\n", error.c_str());
            return static_cast<Scene*>(nullptr);
        }
        s->run = std::make_unique<bench_game::GameBenchRun>(3, true);
        s->app->uiSource = [](engine::World& w, glm::vec2 screen, engine::UiDrawList& out) {
            app::BuildUiDrawList(w, screen, out);
        };
        // Through the intro, so the frames measured are of play.
        for (int i = 0; i < 300; ++i) {
            s->app->Frame(s->run->world(), 1.0 / 60);
            s->app->window().Swap();
        }
        return s;
    }();
    return scene;
}

bench::FrameFigures g_figures;

void BM_Level4Frame(benchmark::State& state) {
    Scene* s = TheScene();
    if (!s) {
        state.SkipWithError("no window");
        return;
    }
    g_figures = bench::MeasureFrames(state, *s->app, s->run->world());
}
BENCHMARK(BM_Level4Frame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::WindowBenchMain(argc, argv, "render_level4", g_figures); }
