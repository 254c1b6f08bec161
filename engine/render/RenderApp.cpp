/*
 * Ties the window, the GL renderer and the UI layer together and drives them one frame at a time.
 * Open has to succeed before Frame, Run or SaveScreenshot is called, since those use the objects
 * it creates without checking them. Run picks the step and passes it to Frame, which polls input,
 * steps the world and draws. Frame does not swap, so a program that calls it directly has to swap
 * the window itself.
 */
#include "engine/render/RenderApp.h"

#include <thread>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/fx/Audio.h"
#include "engine/input/Input.h"
#include "engine/render/FxGeometry.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlAudio.h"

namespace engine {

using Clock = std::chrono::steady_clock;

RenderApp::RenderApp(RenderAppOptions options) : options_(std::move(options)) {
    overlay_.visible = options_.devOverlay;
}

RenderApp::~RenderApp() {
    // GL objects go before the context (the window owns it).
    imgui_.reset();
    // The UI layer was initialised with this renderer, so it has to be gone first.
    renderer_.reset();
    window_.reset();
}

bool RenderApp::Open(std::string& error) {
    window_ = std::make_unique<Window>();
    if (!window_->Open(options_.window, error)) return false;
    renderer_ = std::make_unique<Renderer>();
    if (!renderer_->Init(error)) return false;
    renderer_->AddGeometrySource(CollectFxGeometry);
    imgui_ = std::make_unique<ImGuiLayer>();
    if (!imgui_->Init(*renderer_, error, options_.fontPath.empty() ? ImGuiLayer::kDefaultFont : options_.fontPath))
        return false;
    // Capturing this is fine because the app cannot be copied and owns the window that holds the
    // callback.
    window_->onKeyPressed = [this](Key k) {
        if (k == Key::F1) overlay_.Toggle();
    };
    if (options_.audio) {
        // Opened through a local pointer, so audio_ stays null on failure and AttachAudio then
        // does nothing.
        auto audio = std::make_shared<SdlAudio>();
        std::string audioError;
        if (audio->Open(audioError))
            audio_ = std::move(audio);
        else
            Log::Warning("no sound: {}", audioError);
    }
    return true;
}

// Called every frame but works once per world: audioWorld_ remembers the last one by address, and
// passing another world attaches the output to that.
void RenderApp::AttachAudio(World& world) {
    if (audioWorld_ == &world || !audio_) return;
    AudioSystem::Of(world).SetBackend(audio_);
    audioWorld_ = &world;
}

void RenderApp::Frame(World& world, double stepSeconds) {
    const auto start = Clock::now();
    AttachAudio(world);
    if (!window_->PollEvents(&world.GetOrAddSystem<InputSystem>(world), imgui_.get())) quit_ = true;
    const glm::ivec2 size = window_->drawableSize();
    // lastSize_ starts at 0 by 0, which is what makes the first frame report its size.
    if (size != lastSize_) {
        lastSize_ = size;
        if (onResize) onResize(size);
    }
    if (beforeStep) beforeStep(world, stepSeconds);
    const auto stepStart = Clock::now();
    world.Step(stepSeconds);
    const auto stepEnd = Clock::now();

    renderer_->ResetStats();
    renderer_->Render(world, size);
    imgui_->BeginFrame(glm::vec2(size), static_cast<float>(stepSeconds));
    ui_.clear();
    if (uiSource) uiSource(world, glm::vec2(size), ui_);
    imgui_->Paint(ui_);
    // These are still the previous frame's figures; this frame's are filled in below.
    overlay_.Draw(figures_);
    imgui_->EndFrame();

    const RenderStats& s = renderer_->stats();
    figures_.drawCalls = s.drawCalls;
    figures_.triangles = s.triangles;
    figures_.meshes = s.meshesDrawn;
    figures_.cameras = s.cameras;
    figures_.stepMs = std::chrono::duration<double, std::milli>(stepEnd - stepStart).count();
    figures_.cpuMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // A default time point means there is no earlier frame to measure from. frameMs runs from
    // start to start, so it includes the swap and any sleep, while cpuMs does not.
    if (lastFrameStart_ != Clock::time_point{})
        figures_.frameMs = std::chrono::duration<double, std::milli>(start - lastFrameStart_).count();
    lastFrameStart_ = start;
    ++fpsFrames_;
    fpsTime_ += figures_.frameMs / 1000.0;
    // Averaged over at least a second: 61 frames adding up to 1.003 s give about 60.8.
    if (fpsTime_ >= 1.0) {
        figures_.fps = fpsFrames_ / fpsTime_;
        fpsFrames_ = 0;
        fpsTime_ = 0;
    }
}

bool RenderApp::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
    return WriteFramebufferPng(file, window_->drawableSize(), error);
}

int RenderApp::Run(World& world) {
    constexpr double kTargetFrame = 1.0 / 60.0;
    const bool fixed = options_.fixedStep || (options_.frames > 0 && !options_.screenshot.empty());
    auto last = Clock::now();
    for (int frame = 0; !quit_; ++frame) {
        const auto now = Clock::now();
        const double real = std::chrono::duration<double>(now - last).count();
        last = now;
        // Almost no time has passed at frame 0, so it takes a nominal step.
        Frame(world, fixed ? kTargetFrame : (frame == 0 ? kTargetFrame : real));
        const bool lastFrame = options_.frames > 0 && frame + 1 >= options_.frames;
        // Done before Swap, because the back buffer's contents are undefined afterwards.
        if (lastFrame && !options_.screenshot.empty()) {
            std::string error;
            if (!SaveScreenshot(options_.screenshot, error)) {
                Log::Error("screenshot: {}", error);
                return 1;
            }
            Log::Info("screenshot written to {}", options_.screenshot.string());
        }
        window_->Swap();
        if (lastFrame) break;
        if (!window_->vsync() && !fixed) {  // no vsync: hold the engine's 60 frames a second
            // Counted from the top of the loop: 6 ms of work leaves about 10.7 ms to sleep.
            const auto spent = Clock::now() - now;
            const auto target = std::chrono::duration<double>(kTargetFrame);
            if (spent < target) std::this_thread::sleep_for(target - spent);
        }
    }
    return 0;
}

}  // namespace engine
