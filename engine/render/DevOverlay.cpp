/*
 * Draws the developer windows with Dear ImGui, inside an open ImGui frame. The headless panels
 * come first and ignore the overlay's own switch; the figures window and the added panels follow
 * only when it is visible. Optional callbacks supply the physics time and status text at the
 * moment of drawing.
 */
#include "engine/render/DevOverlay.h"

#include <imgui.h>

#include "engine/ui/DevPanel.h"

namespace engine {

void DevOverlay::Draw(const FrameFigures& f) {
    DrawDevPanels();
    if (!visible) return;
    ImGui::SetNextWindowPos(ImVec2(12, 12), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.75f);
    if (ImGui::Begin("Developer (F1)", nullptr,
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing)) {
        ImGui::Text("frame %.2f ms  (%.0f fps)", f.frameMs, f.fps);
        ImGui::Text("cpu   %.2f ms  (step %.2f ms)", f.cpuMs, f.stepMs);
        if (physicsStepMs)
            ImGui::Text("physics step %.2f ms", physicsStepMs());
        else
            ImGui::TextDisabled("physics step: not reported");
        ImGui::Text("draw calls %d  triangles %d", f.drawCalls, f.triangles);
        ImGui::Text("meshes %d  cameras %d", f.meshes, f.cameras);
        if (statusText) {
            ImGui::Separator();
            const std::string s = statusText();
            ImGui::TextUnformatted(s.c_str());
        }
    }
    // ImGui wants End() after every Begin(), even when Begin() returns false for a collapsed
    // window, so it stays outside the if.
    ImGui::End();
    for (const Panel& p : panels_) {
        if (ImGui::Begin(p.title.c_str())) p.draw();
        ImGui::End();
    }
}

void DevOverlay::DrawDevPanels() {
    // Actions run after drawing: one may add or remove panels.
    std::function<void()> pressed;
    for (const auto& panel : DevPanels::All()) {
        if (!panel->visible) continue;
        ImGui::PushID(panel.get());
        ImGui::SetNextWindowPos(ImVec2(12, 220), ImGuiCond_FirstUseEver);
        if (ImGui::Begin(panel->title.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
            for (const std::string& line : panel->lines) ImGui::TextUnformatted(line.c_str());
            if (!panel->lines.empty() && !panel->buttons.empty()) ImGui::Separator();
            // The callback is copied, so it outlives its panel if the action removes it. At most
            // one runs per call.
            for (const DevPanelButton& b : panel->buttons)
                if (ImGui::Button(b.label.c_str()) && b.onClick) pressed = b.onClick;
        }
        ImGui::End();
        ImGui::PopID();
    }
    if (pressed) pressed();
}

}  // namespace engine
