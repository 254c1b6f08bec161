// A video in a window: a player into the texture "video" and a full-screen UI image drawing it.
// The window test runs this and reads its screenshots.
//   video_demo --video FILE --shot SECONDS FILE [--shot SECONDS FILE ...] [--video FILE --shot ...] [--gles]
// Each screenshot is written at the first frame whose picture is at least SECONDS into the video
// named before it (a new --video replaces the playing one once the shots before it are taken);
// the log then names the texture's size ("video texture WxH").
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/media/VideoPlayer.h"
#include "engine/render/RenderApp.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace {

int Usage(const char* what) {
    engine::Log::Error("video_demo: {}", what);
    return 2;
}

struct Shot {
    std::string video;
    double seconds = 0;
    std::string file;
};

}  // namespace

int main(int argc, char** argv) {
    engine::RenderAppOptions options;
    options.window.title = "video demo";
    options.window.width = 640;
    options.window.height = 360;
    options.audio = false;
    std::string video;
    std::vector<Shot> shots;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--video" && i + 1 < argc)
            video = argv[++i];
        else if (a == "--shot" && i + 2 < argc) {
            char* end = nullptr;
            const double seconds = std::strtod(argv[i + 1], &end);
            if (!end || *end || seconds < 0) return Usage("bad --shot time");
            if (video.empty()) return Usage("--shot before --video");
            shots.push_back({video, seconds, argv[i + 2]});
            i += 2;
        } else if (a == "--gles")
            options.window.gles = true;
        else
            return Usage("unknown option (see the comment at the top of video_demo.cpp)");
    }
    if (shots.empty()) return Usage("needs --video and at least one --shot");

    engine::RenderApp app(options);
    std::string error;
    if (!app.Open(error)) {
        engine::Log::Error("video_demo: {}", error);
        return 3;
    }
    engine::World world;
    engine::GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    canvas->AddComponent<engine::ui::RectTransform>()->Stretch();
    engine::GameObject* screen = world.CreateObject("Screen", &canvas->transform());
    screen->AddComponent<engine::ui::RectTransform>()->Stretch();
    screen->AddComponent<engine::ui::Image>()->sprite.name = "video";
    auto* player = screen->AddComponent<engine::media::VideoPlayer>();
    player->targetTexture = "video";
    int errors = 0;
    auto failed = player->errorReceived.Subscribe([&](engine::media::VideoPlayer&, const std::string&) { ++errors; });
    app.uiSource = [](engine::World& w, glm::vec2 size, engine::UiDrawList& out) {
        engine::ui::UISystem& system = engine::ui::UISystem::Of(w);
        system.SetScreenSize(size);
        out = system.BuildDrawList();
    };

    // The player's clock runs on the fixed step; decoding runs on real time, so wait for it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    size_t next = 0;
    while (next < shots.size() && errors == 0 && std::chrono::steady_clock::now() < deadline) {
        if (player->url() != shots[next].video) player->SetUrl(shots[next].video);
        app.Frame(world, 1.0 / 60);
        const engine::media::VideoFrame* frame = player->frame();
        if (frame && frame->time >= shots[next].seconds) {
            if (!app.SaveScreenshot(shots[next].file, error)) {
                engine::Log::Error("screenshot: {}", error);
                return 1;
            }
            const glm::ivec2 size = app.renderer().TextureSize("video");
            engine::Log::Info("video texture {}x{} at {:.2f} s, {} uploads", size.x, size.y, frame->time,
                              app.renderer().videoTextures().uploads());
            ++next;
        }
        app.window().Swap();
    }
    if (errors) return Usage("the video cannot be played");
    if (next < shots.size()) return Usage("the video did not reach the last screenshot in time");
    return 0;
}
