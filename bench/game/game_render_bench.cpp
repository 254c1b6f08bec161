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
        s->run = std::make_unique<bench_game::GameBenchRun>(3);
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

double g_fps = 0, g_cpuMs = 0, g_drawCalls = 0;

void BM_Level4Frame(benchmark::State& state) {
    Scene* s = TheScene();
    if (!s) {
        state.SkipWithError("no window");
        return;
    }
    double cpu = 0, draws = 0;
    long frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        s->app->Frame(s->run->world(), 1.0 / 60);
        s->app->window().Swap();
        cpu += s->app->lastFrame().cpuMs;
        draws += s->app->lastFrame().drawCalls;
        ++frames;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    g_fps = static_cast<double>(frames) / wall;
    g_cpuMs = cpu / static_cast<double>(frames);
    g_drawCalls = draws / static_cast<double>(frames);
    state.counters["draw_calls"] = g_drawCalls;
    state.counters["cpu_ms"] = g_cpuMs;
}
BENCHMARK(BM_Level4Frame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("TP_BENCH_UNDER_XVFB")) {
        std::string cmd = "TP_BENCH_UNDER_XVFB=1 xvfb-run -a -s '-screen 0 1920x1080x24 -nolisten tcp' '" +
                          std::string(argv[0]) + "'";
        for (int i = 1; i < argc; ++i) cmd += std::string(" '") + argv[i] + "'";
        const int status = std::system(cmd.c_str());
        if (status != 0) std::printf("game_render_bench: no X server could be started; no figures\n");
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_fps > 0) {
        std::printf("render_level4_fps: %.1f fps\n", g_fps);
        std::printf("render_level4_cpu_per_frame: %.2f ms\n", g_cpuMs);
        std::printf("render_level4_draw_calls: %.0f calls\n", g_drawCalls);
    }
    std::fflush(stdout);
    std::_Exit(0);  // the window and GL context are left to the process exit
}
