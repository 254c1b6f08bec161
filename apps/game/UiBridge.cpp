#include "apps/game/UiBridge.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/UISystem.h"

namespace app {
namespace {

engine::UiFillMethod FillFor(const engine::ui::UIDrawItem& item) {
    if (item.imageType != engine::ui::ImageType::Filled) return engine::UiFillMethod::None;
    switch (item.fillMethod) {
        case engine::ui::FillMethod::Horizontal: return engine::UiFillMethod::Horizontal;
        case engine::ui::FillMethod::Vertical: return engine::UiFillMethod::Vertical;
        default: return engine::UiFillMethod::Radial360;  // quarter and half radial fills draw as full ones
    }
}

void AlignFor(engine::ui::TextAnchor a, engine::UiDrawItem& out) {
    const int i = static_cast<int>(a);
    static constexpr engine::UiTextAlign kH[3] = {engine::UiTextAlign::Left, engine::UiTextAlign::Center,
                                                   engine::UiTextAlign::Right};
    static constexpr engine::UiTextVerticalAlign kV[3] = {engine::UiTextVerticalAlign::Top,
                                                          engine::UiTextVerticalAlign::Middle,
                                                          engine::UiTextVerticalAlign::Bottom};
    out.align = kH[i % 3];
    out.verticalAlign = kV[i / 3];
}

bool OutsideClip(const engine::ui::UIDrawItem& item) {
    if (!item.clipped) return false;
    glm::vec2 lo = item.corners[0], hi = item.corners[0];
    for (const glm::vec2& c : item.corners) lo = glm::min(lo, c), hi = glm::max(hi, c);
    const engine::ui::Rect box = engine::ui::Rect::FromMinMax(lo, hi).Intersect(item.clipRect);
    return box.size.x <= 0 || box.size.y <= 0;
}

}  // namespace

void BuildUiDrawList(engine::World& world, glm::vec2 screenSize, engine::UiDrawList& out) {
    engine::ui::UISystem* ui = world.GetSystem<engine::ui::UISystem>();
    if (!ui) return;
    if (ui->screenSize() != screenSize) ui->SetScreenSize(screenSize);

    // Texts in the 3D scene first, so the screen UI covers them.
    if (const engine::Camera* camera = engine::Camera::MainOf(world)) {
        for (const engine::ui::WorldLabelDrawItem& label : ui->BuildWorldLabels()) {
            const glm::vec3 p = camera->WorldToScreenPoint(label.position, screenSize);
            if (p.z <= camera->nearClipPlane) continue;
            engine::UiDrawItem item;
            item.kind = engine::UiDrawItem::Kind::Text;
            item.text = label.text;
            // A line of characterSize world units seen from p.z away.
            const float pixelsPerUnit = screenSize.y / (2.0f * p.z * std::tan(glm::radians(camera->fieldOfView) * 0.5f));
            item.fontSize = std::clamp(label.characterSize * pixelsPerUnit, 8.0f, 200.0f);
            const glm::vec2 half(item.fontSize * 0.6f * static_cast<float>(label.text.size()) * 0.5f, item.fontSize);
            item.corners = engine::UiDrawItem::Rect(glm::vec2(p) - half, glm::vec2(p) + half).corners;
            item.colour = label.color;
            AlignFor(label.alignment, item);
            out.push_back(std::move(item));
        }
    }

    for (const engine::ui::UIDrawItem& src : ui->BuildDrawList()) {
        if (src.color.a <= 0.001f || OutsideClip(src)) continue;
        engine::UiDrawItem item;
        // Ours run bottom-left, top-left, top-right, bottom-right; the renderer's go round the other way.
        item.corners = {src.corners[0], src.corners[3], src.corners[2], src.corners[1]};
        item.colour = src.color;
        if (src.kind == engine::ui::UIDrawItem::Kind::Image) {
            item.kind = engine::UiDrawItem::Kind::Picture;
            item.picture = src.picture;
            item.fill = FillFor(src);
            item.fillAmount = src.fillAmount;
            item.fillOrigin = src.fillOrigin;
            item.fillClockwise = src.fillClockwise;
        } else {
            if (src.text.empty()) continue;
            item.kind = engine::UiDrawItem::Kind::Text;
            item.text = src.text;
            item.fontSize = src.fontSize;
            item.wrap = src.wrap;
            AlignFor(src.alignment, item);
        }
        out.push_back(std::move(item));
    }
}

}  // namespace app
