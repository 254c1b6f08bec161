/*
 * Times drawn frames for the window benchmarks and prints the averages at the end. The result of
 * MeasureFrames must land in the object that WindowBenchMain was given by reference, because that
 * object is read only after the benchmarks have run. Without a display the process runs itself
 * again under xvfb-run and leaves the measuring to that child.
 */
#include "bench/support/WindowBench.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/render/RenderApp.h"

namespace bench {

FrameFigures MeasureFrames(benchmark::State& state, engine::RenderApp& app, engine::World& world) {
    double cpu = 0, draws = 0;
    long frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        app.Frame(world, 1.0 / 60);
        app.window().Swap();
        cpu += app.lastFrame().cpuMs;
        draws += app.lastFrame().drawCalls;
        ++frames;
    }
    FrameFigures f;
    // With no iterations the figures stay zero, which avoids a division by zero.
    if (frames == 0) return f;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Wall time includes the swap, so 120 frames in 2 s give 60 fps whatever cpuMs says.
    f.fps = static_cast<double>(frames) / wall;
    f.cpuMs = cpu / static_cast<double>(frames);
    f.drawCalls = draws / static_cast<double>(frames);
    state.counters["draw_calls"] = f.drawCalls;
    state.counters["cpu_ms"] = f.cpuMs;
    return f;
}

int WindowBenchMain(int argc, char** argv, const std::string& prefix, const FrameFigures& figures) {
    // The command sets TP_BENCH_UNDER_XVFB, so the child takes the normal path and does not
    // restart itself again.
    if (!std::getenv("DISPLAY") && !std::getenv("TP_BENCH_UNDER_XVFB")) {
        std::string cmd = "TP_BENCH_UNDER_XVFB=1 xvfb-run -a -s '-screen 0 1920x1080x24 -nolisten tcp' '" +
                          std::string(argv[0]) + "'";
        for (int i = 1; i < argc; ++i) cmd += std::string(" '") + argv[i] + "'";
        if (std::system(cmd.c_str()) != 0) std::printf("%s: no X server could be started; no figures\n", argv[0]);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (figures.fps > 0) {
        std::printf("%s_fps: %.1f fps\n", prefix.c_str(), figures.fps);
        std::printf("%s_cpu_per_frame: %.2f ms\n", prefix.c_str(), figures.cpuMs);
        std::printf("%s_draw_calls: %.0f calls\n", prefix.c_str(), figures.drawCalls);
    }
    std::fflush(stdout);
    // The window and GL context are left to the process exit: the driver may already be shut down.
    std::_Exit(0);
}

}  // namespace bench
