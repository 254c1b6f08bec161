#pragma once
// What the window benchmarks share: timing frames drawn by a RenderApp, and a
// main() that restarts the benchmark under Xvfb when there is no display.
#include <benchmark/benchmark.h>

#include <string>

namespace engine {
class RenderApp;
class World;
}  // namespace engine

namespace bench {

struct FrameFigures {
    double fps = 0, cpuMs = 0, drawCalls = 0;
};

// Draws one frame per benchmark iteration and measures it.
FrameFigures MeasureFrames(benchmark::State& state, engine::RenderApp& app, engine::World& world);

// Runs the registered benchmarks (under xvfb-run when there is no display) and
// prints "<prefix>_fps", "<prefix>_cpu_per_frame" and "<prefix>_draw_calls".
int WindowBenchMain(int argc, char** argv, const std::string& prefix, const FrameFigures& figures);

}  // namespace bench
