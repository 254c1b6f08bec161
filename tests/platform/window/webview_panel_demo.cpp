// The web-view adverts' panel in a window: an interstitial and a banner showing one creative file.
// The panel's window test runs this and reads its screenshot.
//   webview_panel_demo --creative FILE --screenshot FILE [--frames N]
// With a video creative the screenshot is taken N frames (10 by default) after the full-screen
// placeholder went away; the log then says "video shown" (or "placeholder still up" when it never did).
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "engine/render/RenderApp.h"
#include "engine/ui/UISystem.h"
#include "platform/WebViewAdPanel.h"
#include "platform/WebViewAds.h"

namespace {

int Usage(const char* what) {
    engine::Log::Error("webview_panel_demo: {}", what);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    engine::RenderAppOptions options;
    options.window.title = "web-view adverts";
    options.audio = false;
    std::string creative, screenshot;
    int after = 10;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--creative" && i + 1 < argc)
            creative = argv[++i];
        else if (a == "--screenshot" && i + 1 < argc)
            screenshot = argv[++i];
        else if (a == "--frames" && i + 1 < argc)
            after = std::atoi(argv[++i]);
        else
            return Usage("unknown option (see the comment at the top of webview_panel_demo.cpp)");
    }
    if (creative.empty() || screenshot.empty()) return Usage("needs --creative and --screenshot");

    engine::Settings::UseInMemory();
    engine::RenderApp app(options);
    std::string error;
    if (!app.Open(error)) {
        engine::Log::Error("webview_panel_demo: {}", error);
        return 3;
    }
    engine::World world;
    app.uiSource = [](engine::World& w, glm::vec2 size, engine::UiDrawList& out) {
        engine::ui::UISystem& system = engine::ui::UISystem::Of(w);
        system.SetScreenSize(size);
        out = system.BuildDrawList();
    };
    platform::WebViewAds::SetAttended(true);
    platform::WebViewAds::SetScript(platform::WebViewScript{.durationSeconds = 30});
    const std::string display = nlohmann::json{{platform::WebViewAds::kContentKey, creative}}.dump();
    platform::WebViewInterstitial::ShowInterstitial("demo", "/host.html", display);
    platform::WebViewBanner::ShowBanner("demo-banner", "/host.html", display);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int shownFor = -1;
    while (shownFor < after && std::chrono::steady_clock::now() < deadline) {
        app.Frame(world, 1.0 / 60);
        engine::MainThreadQueue::Drain();
        const auto* panel = world.FindObjectOfType<platform::WebViewAdPanel>(true);
        if (shownFor >= 0 || (panel && platform::WebViewAds::CurrentShow() && !panel->placeholderShown())) ++shownFor;
        if (shownFor < after) app.window().Swap();
    }
    if (!app.SaveScreenshot(screenshot, error)) {
        engine::Log::Error("screenshot: {}", error);
        return 1;
    }
    engine::Log::Info("{}", shownFor >= after ? "video shown" : "placeholder still up");
    return 0;
}
