// Frame cost of the engine loop and the cost of rebuilding a scene.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

// A deliberately tiny load: one addition per Update, so the frame time is mostly the engine's own
// cost of reaching each component.
struct Spinner : engine::Component {
    float angle = 0;
    void Update() override { angle += engine::Time::deltaTime(); }
};

void BM_FrameStep(benchmark::State& state) {
    engine::World world;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) world.CreateObject("o")->AddComponent<Spinner>();
    // One untimed step first, so work done only on the components' first frame stays out of the
    // figures.
    world.Step(1.0 / 60);
    for (auto _ : state) world.Step(1.0 / 60);
    state.counters["components"] = count;
}
BENCHMARK(BM_FrameStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The folder name is fixed, so each call overwrites the previous big.json. The stream closes on
// return, which flushes the file before the caller loads it.
std::filesystem::path WriteScene(int objects) {
    const auto dir = std::filesystem::temp_directory_path() / "tp-bench-scene";
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream out(dir / "scenes" / "big.json");
    out << R"({ "objects": [)";
    for (int i = 0; i < objects; ++i) {
        if (i) out << ",";
        out << R"({ "name": "prop)" << i << R"(", "position": [)" << i << R"(, 0, 0], "rotation": [0, 90, 0],)"
            << R"( "children": [ { "name": "child" } ] })";
    }
    out << "] }";
    return dir;
}

// The loader's own overhead on bare objects (no components); game_bench's level4_scene_reload
// reloads the real game scene.
void BM_SceneReload(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    engine::Log::SetConsoleEnabled(false);
    // With Arg(500) this writes 250 entries, and their 250 children bring the scene to 500
    // objects.
    engine::Content::SetRoot(WriteScene(objects / 2));  // each entry has one child
    engine::Content::InstallSceneLoader();
    engine::World world;
    // Fills the world before timing, so the first timed reload also replaces an existing scene,
    // like the later ones.
    world.LoadSceneNow("scenes/big");
    for (auto _ : state) {
        // LoadScene only asks for the load; the following Step carries it out, so each figure
        // includes one frame.
        world.LoadScene("scenes/big");
        world.Step(1.0 / 60);
    }
    state.counters["objects"] = static_cast<double>(world.objects().size());
}
BENCHMARK(BM_SceneReload)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
