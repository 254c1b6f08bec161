// Frames of every level of the game at 1280x720 with the autoplay driver at
// the wheel, one benchmark per level: frames per second, CPU time per frame
// and draw calls per frame (3D and UI together). The figures printed at the
// end are those of the level with the most draw calls. Without a display it
// starts itself again under xvfb-run (software rendering).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "apps/game/UiBridge.h"
#include "bench/game/GameBenchRun.h"
#include "bench/support/WindowBench.h"
#include "engine/render/RenderApp.h"

namespace {

constexpr int kLevels = 9;

engine::RenderApp* TheWindow() {
    static engine::RenderApp* app = [] {
        engine::RenderAppOptions options;
        options.window.title = "level render bench";
        options.window.vsync = false;  // measure the work, not the display's rate
        options.audio = false;
        auto* a = new engine::RenderApp(options);
        std::string error;
        if (!a->Open(error)) {
            std::fprintf(stderr, "level_render_bench: %s\n", error.c_str());
            return static_cast<engine::RenderApp*>(nullptr);
        }
        a->uiSource = [](engine::World& w, glm::vec2 screen, engine::UiDrawList& out) {
            app::BuildUiDrawList(w, screen, out);
        };
        return a;
    }();
    return app;
}

bench::FrameFigures g_busiest;

void BM_LevelFrame(benchmark::State& state) {
    engine::RenderApp* app = TheWindow();
    if (!app) {
        state.SkipWithError("no window");
        return;
    }
    bench_game::GameBenchRun run(static_cast<int>(state.range(0)), true);
    for (int i = 0; i < 240; ++i) {  // through the intro and onto the course
        app->Frame(run.world(), 1.0 / 60);
        app->window().Swap();
    }
    const bench::FrameFigures f = bench::MeasureFrames(state, *app, run.world());
    if (f.drawCalls > g_busiest.drawCalls) g_busiest = f;
}
BENCHMARK(BM_LevelFrame)->DenseRange(0, kLevels - 1)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::WindowBenchMain(argc, argv, "render_busiest_level", g_busiest); }
