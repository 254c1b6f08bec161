#pragma once
// The developer overlay (F1): frame figures, draw calls, the physics step
// time and a status text the game sets (current level, run state). Extra
// panels are callbacks that draw with Dear ImGui (only programs may add them). The headless
// developer panels of engine/ui (DevPanel.h) are drawn whenever they are visible, F1 or not.
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct FrameFigures {
    double frameMs = 0;  // real time between frames
    double cpuMs = 0;    // world step plus drawing, on this thread
    double stepMs = 0;   // the world step alone
    double fps = 0;      // averaged over the last second
    int drawCalls = 0;
    int triangles = 0;
    int meshes = 0;
    int cameras = 0;
};

class DevOverlay {
public:
    bool visible = false;
    void Toggle() { visible = !visible; }

    // Milliseconds the physics took in the last frame (set by the physics layer's owner).
    std::function<double()> physicsStepMs;
    // Lines about the game's state ("level 3, in play").
    std::function<std::string()> statusText;
    void AddPanel(std::string title, std::function<void()> draw) {
        panels_.push_back({std::move(title), std::move(draw)});
    }

    // Between ImGuiLayer::BeginFrame and EndFrame.
    void Draw(const FrameFigures& figures);

private:
    struct Panel {
        std::string title;
        std::function<void()> draw;
    };
    void DrawDevPanels();

    std::vector<Panel> panels_;
};

}  // namespace engine
