// What the UI and the tweens cost per frame: a HUD-sized screen laid out and
// turned into a draw list, a hit test on it, and many tweens advancing.
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/fx/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace {

using namespace engine;
using namespace engine::ui;

// Panels of rows of icons with labels: count elements in all.
void BuildScreen(World& world, int count) {
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    int made = 0;
    while (made < count) {
        GameObject* panel = world.CreateObject("Panel", &canvas->transform());
        auto* pr = panel->AddComponent<RectTransform>();
        pr->sizeDelta = {1600, 200};
        panel->AddComponent<CanvasGroup>()->alpha = 0.9f;
        panel->AddComponent<HorizontalLayoutGroup>()->spacing = 4;
        // Each pass adds an icon and its label, so made grows by 2 and a full panel holds 20
        // elements: a count of 200 gives 10 panels, 2000 gives 100. An odd count is rounded up (5
        // makes 6), and the canvas and panels themselves are not counted.
        for (int i = 0; i < 10 && made < count; ++i, made += 2) {
            GameObject* icon = world.CreateObject("Icon", &panel->transform());
            icon->AddComponent<RectTransform>()->sizeDelta = {100, 100};
            icon->AddComponent<Image>()->sprite = {"ui/icon"};
            GameObject* label = world.CreateObject("Label", &icon->transform());
            label->AddComponent<RectTransform>()->Stretch();
            label->AddComponent<Text>()->text = "x 12";
        }
    }
}

void BM_LayoutAndDrawList(benchmark::State& state) {
    World world;
    BuildScreen(world, static_cast<int>(state.range(0)));
    UISystem& ui = UISystem::Of(world);
    size_t items = 0;
    for (auto _ : state) {
        // The list is built anew in each iteration, while the screen is built once before the loop
        // and stays out of the timing. DoNotOptimize keeps the result from being dropped as
        // unused.
        auto list = ui.BuildDrawList();
        items = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_LayoutAndDrawList)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
    World world;
    BuildScreen(world, static_cast<int>(state.range(0)));
    UISystem& ui = UISystem::Of(world);
    // Run once ahead of the loop, so that its cost is not counted in the hit test.
    ui.Refresh();
    for (auto _ : state) benchmark::DoNotOptimize(ui.Raycast({960, 540}));
}
BENCHMARK(BM_Raycast)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_TweensPerFrame(benchmark::State& state) {
    World world;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        GameObject* g = world.CreateObject("Coin");
        // A duration of 1e6 at 1/60 per iteration takes 60 million iterations to run out, so the
        // tweens stay in progress and the load per iteration stays the same.
        Tweens::Move(g->transform(), {1, 2, 3}, 1e6f).SetEase(Ease::InOutQuad);
    }
    TweenSystem& tweens = TweenSystem::Of(world);
    for (auto _ : state) tweens.Advance(1.0f / 60, 1.0f / 60);
    state.counters["tweens"] = count;
}
BENCHMARK(BM_TweensPerFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
