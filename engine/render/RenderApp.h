#pragma once
// The desktop program's shell: opens the window, the renderer, the UI layer
// and the sound output, then runs the frame loop fed by the real clock (vsync
// paces it; without vsync it sleeps to 60 frames a second). Each frame:
// window events into the world's input, beforeStep, World::Step, then the
// world's cameras, the UI items and the developer overlay, then the swap.
//
//   engine::RenderApp app({.window = {.title = "truckpark"}});
//   std::string error;
//   if (!app.Open(error)) { ... run headless ... }
//   app.uiSource = [&](engine::World& w, glm::vec2 screen, engine::UiDrawList& out) { ... };
//   return app.Run(world);
//
// With screenshot set and frames > 0 it draws that many frames with a fixed
// step of 1/60 s (so pictures are repeatable), writes the PNG and returns.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/DevOverlay.h"
#include "engine/render/Window.h"
#include "engine/render/WorldGeometry.h"
#include "engine/ui/DrawList.h"

namespace engine {

// The UI a program hands over each frame: engine/ui's draw items, as
// UISystem::BuildDrawList makes them.
using UiDrawList = ui::DrawList;

class ImGuiLayer;
class Renderer;
class SdlAudio;
class World;

struct RenderAppOptions {
    WindowOptions window;
    std::filesystem::path screenshot;  // written after `frames` frames
    int frames = 0;                    // 0 = until the window closes
    bool fixedStep = false;            // step 1/60 s per frame instead of the real clock
    bool audio = true;
    bool devOverlay = false;  // start with the overlay shown
    std::string fontPath;     // empty = DejaVu Sans from the system
};

class RenderApp {
public:
    explicit RenderApp(RenderAppOptions options = {});
    ~RenderApp();
    RenderApp(const RenderApp&) = delete;
    RenderApp& operator=(const RenderApp&) = delete;

    // Window, GL, fonts, pictures; audio too unless turned off (no audio
    // device is not an error: the game runs silent).
    bool Open(std::string& error);

    // The frame loop; returns the exit code (0, or 1 when the screenshot failed).
    int Run(World& world);
    // One frame with a given step (benchmarks and tools drive this directly).
    void Frame(World& world, double stepSeconds);
    void RequestQuit() { quit_ = true; }
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error);

    // Called each frame before the world steps (drivers, timers).
    std::function<void(World&, double stepSeconds)> beforeStep;
    // Fills the UI to draw over the 3D view (screen pixels, origin bottom-left).
    std::function<void(World&, glm::vec2 screenSize, UiDrawList&)> uiSource;
    // Called when the drawable size changes (and once at the first frame).
    std::function<void(glm::ivec2 drawableSize)> onResize;

    Window& window() { return *window_; }
    Renderer& renderer() { return *renderer_; }
    ImGuiLayer& imgui() { return *imgui_; }
    DevOverlay& overlay() { return overlay_; }
    // Null when the sound output could not be opened.
    SdlAudio* audio() { return audio_.get(); }
    const FrameFigures& lastFrame() const { return figures_; }
    const RenderAppOptions& options() const { return options_; }

private:
    void AttachAudio(World& world);

    RenderAppOptions options_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<ImGuiLayer> imgui_;
    std::shared_ptr<SdlAudio> audio_;
    DevOverlay overlay_;
    FrameFigures figures_;
    UiDrawList ui_;
    glm::ivec2 lastSize_{0, 0};
    World* audioWorld_ = nullptr;
    bool quit_ = false;
    int fpsFrames_ = 0;
    double fpsTime_ = 0;
    std::chrono::steady_clock::time_point lastFrameStart_{};
};

}  // namespace engine
