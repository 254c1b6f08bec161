// The window module: the frame loop of engine/render around the game's world. Built as a module of
// its own (see WindowSession.h) and loaded by the program only when it opens a window.
#include <cstdio>
#include <string>

#include "apps/game/UiBridge.h"
#include "apps/game/WindowSession.h"
#include "engine/render/RenderApp.h"
#include "engine/ui/UISystem.h"

extern "C" __attribute__((visibility("default"))) int truckpark_run_window(const app::WindowSession& session) {
    engine::World& world = *session.world;
    engine::RenderAppOptions ro;
    ro.window.title = "truckpark";
    if (session.width && session.height) {
        ro.window.width = *session.width;
        ro.window.height = *session.height;
    }
    ro.window.gles = session.gles;
    if (session.frames) ro.frames = *session.frames;  // a window on the real clock stops after N frames too
    if (!session.screenshot.empty()) {
        ro.screenshot = session.screenshot;
        ro.frames = session.frames.value_or(240);
        ro.fixedStep = true;
        ro.audio = false;
    }
    engine::RenderApp window(ro);
    std::string error;
    if (!window.Open(error)) {
        std::fprintf(stderr, "truckpark: cannot open a window (%s); use --headless\n", error.c_str());
        return 3;
    }
    window.uiSource = [](engine::World& w, glm::vec2 screen, engine::UiDrawList& out) {
        app::BuildUiDrawList(w, screen, out);
    };
    window.onResize = [&world](glm::ivec2 size) { engine::ui::UISystem::Of(world).SetScreenSize(glm::vec2(size)); };
    window.beforeStep = [&session, &window](engine::World&, double) {
        if (session.autoplayDone()) window.RequestQuit();
    };
    window.overlay().statusText = session.statusText;
    window.overlay().physicsStepMs = session.physicsMs;
    const int code = window.Run(world);
    if (session.autoplay) {
        session.printSummary();
        if (code == 0) return session.autoplayDone() ? session.exitCode() : 0;
    }
    return code;
}
