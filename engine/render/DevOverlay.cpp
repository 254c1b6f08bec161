#include "engine/render/DevOverlay.h"

#include <imgui.h>

namespace engine {

void DevOverlay::Draw(const FrameFigures& f) {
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
    ImGui::End();
    for (const Panel& p : panels_) {
        if (ImGui::Begin(p.title.c_str())) p.draw();
        ImGui::End();
    }
}

}  // namespace engine
