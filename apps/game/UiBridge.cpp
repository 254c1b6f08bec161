#include "apps/game/UiBridge.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Font.h"
#include "engine/ui/UISystem.h"

namespace app {
namespace {

// A text item for a label seen through the camera, or false when it is behind it.
bool ProjectLabel(const engine::Camera& camera, const engine::ui::WorldLabelDrawItem& label, glm::vec2 screenSize,
                  engine::ui::UIDrawItem& item) {
    const glm::vec3 p = camera.WorldToScreenPoint(label.position, screenSize);
    if (p.z <= camera.nearClipPlane) return false;
    item.kind = engine::ui::UIDrawItem::Kind::Text;
    item.object = label.object;
    // Drawn like a UI text: decoded by the engine's codec, missing characters as '?'.
    item.text = engine::ui::DrawableText(engine::ui::Font::Get(label.font), label.text);
    item.font = label.font;
    // A line of characterSize world units seen from p.z away.
    const float pixelsPerUnit = screenSize.y / (2.0f * p.z * std::tan(glm::radians(camera.fieldOfView) * 0.5f));
    item.fontSize = std::clamp(label.characterSize * pixelsPerUnit, 8.0f, 200.0f);
    const glm::vec2 half(item.fontSize * 0.6f * static_cast<float>(item.text.size()) * 0.5f, item.fontSize);
    const glm::vec2 lo = glm::vec2(p) - half, hi = glm::vec2(p) + half;
    item.corners = {lo, {lo.x, hi.y}, hi, {hi.x, lo.y}};
    item.size = hi - lo;
    item.color = label.color;
    item.alignment = label.alignment;
    item.wrap = false;
    return true;
}

}  // namespace

void BuildUiDrawList(engine::World& world, glm::vec2 screenSize, engine::ui::DrawList& out) {
    engine::ui::UISystem* ui = world.GetSystem<engine::ui::UISystem>();
    if (!ui) return;
    if (ui->screenSize() != screenSize) ui->SetScreenSize(screenSize);

    // Texts in the 3D scene first, so the screen UI covers them.
    if (const engine::Camera* camera = engine::Camera::MainOf(world)) {
        for (const engine::ui::WorldLabelDrawItem& label : ui->BuildWorldLabels()) {
            engine::ui::UIDrawItem item;
            if (ProjectLabel(*camera, label, screenSize, item)) out.push_back(std::move(item));
        }
    }
    engine::ui::DrawList items = ui->BuildDrawList();
    out.insert(out.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
}

}  // namespace app
