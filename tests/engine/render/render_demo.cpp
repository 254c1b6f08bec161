// The demo scene in a window: the smoke test and the benchmark run this.
//   render_demo [--scene demo/scenes/demo] [--width 1280] [--height 720]
//               [--screenshot FILE --frames N] [--no-ui] [--overlay] [--bench N] [--gles]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "DemoHud.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderApp.h"
#include "engine/ui/UISystem.h"
#include "game/art/GameArt.h"

namespace {

// Returns 2 so that main can pass it on as the exit code; 3, 4 and 5 stand for a window that did
// not open, a scene that was not built and content issues.
int Usage(const char* what) {
    std::fprintf(stderr, "render_demo: %s\n", what);
    return 2;
}

// Accepts a whole decimal number from lo to hi and leaves out untouched otherwise. "720p" fails
// because parsing stops at the p. An empty string reads as 0 and falls below the lower limits used
// here, which are all at least 1.
bool ParseInt(const char* s, int& out, int lo, int hi) {
    char* end = nullptr;
    const long v = std::strtol(s, &end, 10);
    if (!end || *end || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    engine::RenderAppOptions options;
    options.window.title = "truckpark demo";
    std::string scene = "demo/scenes/demo";
    bool ui = true;
    int benchFrames = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Steps i past the value it returns. It sits behind && in each test, so an argument is
        // consumed only once the option's name has matched. An option given last without its value
        // gets null, matches no later branch and ends as an unknown option.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--scene" && (v = next()))
            scene = v;
        else if (a == "--width" && (v = next())) {
            if (!ParseInt(v, options.window.width, 64, 8192)) return Usage("bad --width");
        } else if (a == "--height" && (v = next())) {
            if (!ParseInt(v, options.window.height, 64, 8192)) return Usage("bad --height");
        } else if (a == "--screenshot" && (v = next()))
            options.screenshot = v;
        else if (a == "--frames" && (v = next())) {
            if (!ParseInt(v, options.frames, 1, 1000000)) return Usage("bad --frames");
        } else if (a == "--bench" && (v = next())) {
            if (!ParseInt(v, benchFrames, 1, 1000000)) return Usage("bad --bench");
        } else if (a == "--no-ui")
            ui = false;
        else if (a == "--overlay")
            options.devOverlay = true;
        else if (a == "--gles")
            options.window.gles = true;
        else
            return Usage("unknown option (see the comment at the top of render_demo.cpp)");
    }
    // The parser refuses --frames 0, so a 0 here means the option was not given.
    if (!options.screenshot.empty() && options.frames == 0) options.frames = 30;

    game::art::RegisterGameArt();  // the demo scene and HUD wear the game's pictures
    engine::RenderApp app(options);
    std::string error;
    if (!app.Open(error)) {
        engine::Log::Error("render_demo: {}", error);
        return 3;
    }
    engine::World world;
    // Issues gather in a shared list, so it is emptied first and the check below sees only those
    // of this scene.
    engine::Content::ClearIssues();
    if (!engine::Content::BuildScene(world, scene)) {
        engine::Log::Error("render_demo: cannot build scene {}", scene);
        return 4;
    }
    for (const auto& issue : engine::Content::Issues())
        engine::Log::Warning("content: {} {}: {}", issue.file, issue.path, issue.message);
    // A scene that was built but reported issues still fails, after all of them have been logged.
    if (!engine::Content::Issues().empty()) return 5;

    engine::GameObject* truck = world.Find("Truck");
    if (ui) {
        const demo::Hud hud = demo::BuildHud(world);
        // The callback outlives this block, so it holds its own copy of hud.
        app.uiSource = [hud](engine::World& w, glm::vec2 screen, engine::UiDrawList& out) {
            const float t = static_cast<float>(w.time().time);
            // Driven by world time, the last argument swings between -0.6 and 0.6 about every 7.9
            // seconds.
            demo::AnimateHud(hud, t, std::sin(t * 0.8f) * 0.6f);
            engine::ui::UISystem& system = engine::ui::UISystem::Of(w);
            // The size is set before the draw list is built, so the layout follows the current
            // window.
            system.SetScreenSize(screen);
            out = system.BuildDrawList();
        };
    }
    app.overlay().statusText = [&] {
        return std::string("demo scene, frame ") + std::to_string(world.time().frameCount);
    };
    // The wheels turn as if the truck rolled slowly.
    app.beforeStep = [&](engine::World&, double dt) {
        // A scene without an object named Truck still runs, only with nothing to turn.
        if (!truck) return;
        if (auto* wheels = truck->transform().Find("Wheels"))
            for (engine::Transform* w : wheels->children())
                w->Rotate({0, static_cast<float>(dt) * 90.0f, 0}, engine::Space::Self);
    };

    // Benchmark mode drives the frames itself and returns without reaching Run.
    if (benchFrames > 0) {
        // Warm up (shader compiles, texture uploads), then measure.
        for (int i = 0; i < 10; ++i) {
            // The fixed step moves the scene on by the same amount however long a frame takes to
            // draw, so runs stay comparable.
            app.Frame(world, 1.0 / 60);
            app.window().Swap();
        }
        double cpu = 0;
        long draws = 0;
        // The wall time includes the swaps, so a swap that waits for the display lowers the fps
        // figure.
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < benchFrames; ++i) {
            app.Frame(world, 1.0 / 60);
            app.window().Swap();
            cpu += app.lastFrame().cpuMs;
            draws += app.lastFrame().drawCalls;
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("render_demo_fps: %.1f fps\n", benchFrames / wall);
        std::printf("render_demo_cpu_per_frame: %.3f ms\n", cpu / benchFrames);
        // Dividing as double keeps the fraction: 125 draws over 10 frames print as 12.5, not 12.
        std::printf("render_demo_draw_calls: %.1f calls\n", static_cast<double>(draws) / benchFrames);
        return 0;
    }
    // The result of Run becomes the exit code, which the tests compare with 0 or 1.
    return app.Run(world);
}
