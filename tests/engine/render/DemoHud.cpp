#include "DemoHud.h"

#include <cmath>
#include <string>

namespace demo {

using engine::UiDrawItem;

void BuildHud(engine::UiDrawList& out, glm::vec2 screen, float time, float steering) {
    const engine::CanvasScale scale;
    const float k = scale.ScaleFor(screen);
    const glm::vec2 canvas = scale.CanvasSize(screen);
    auto picture = [&](const char* name, glm::vec2 min, glm::vec2 size, glm::vec4 colour = glm::vec4(1), float rotation = 0) {
        UiDrawItem item = UiDrawItem::Rect(min * k, (min + size) * k, rotation);
        item.picture = name;
        item.colour = colour;
        out.push_back(item);
        return out.size() - 1;
    };
    auto text = [&](std::string s, glm::vec2 min, glm::vec2 size, float px, glm::vec4 colour,
                    engine::UiTextAlign align = engine::UiTextAlign::Center) {
        UiDrawItem item = UiDrawItem::Rect(min * k, (min + size) * k);
        item.kind = UiDrawItem::Kind::Text;
        item.text = std::move(s);
        item.fontSize = px * k;
        item.colour = colour;
        item.align = align;
        out.push_back(item);
    };
    const glm::vec4 shadow(0, 0, 0, 0.35f);
    const float top = canvas.y, right = canvas.x;

    // Top-left: hearts.
    for (int i = 0; i < 3; ++i) picture(i < 2 ? "heart" : "heart_empty", {40.0f + 100.0f * float(i), top - 130}, {90, 90});
    // Top-centre: level title over a translucent pill.
    picture("button", {right / 2 - 190, top - 130}, {380, 100}, {0.10f, 0.14f, 0.22f, 0.55f});
    text("LEVEL 1", {right / 2 - 190 + 3, top - 133}, {380, 100}, 58, shadow);
    text("LEVEL 1", {right / 2 - 190, top - 130}, {380, 100}, 58, {1, 1, 1, 1});
    // Top-right: coins.
    picture("button", {right - 420, top - 125}, {300, 90}, {0.10f, 0.14f, 0.22f, 0.55f});
    picture("coin", {right - 410, top - 120}, {80, 80});
    text("1,250", {right - 320, top - 125}, {190, 90}, 50, {1, 0.93f, 0.55f, 1}, engine::UiTextAlign::Left);
    picture("button_round", {right - 105, top - 125}, {90, 90}, {0.25f, 0.6f, 0.95f, 1});
    picture("icon_pause", {right - 90, top - 110}, {60, 60});
    // Under the hearts: the countdown ring, filling down.
    const float remaining = 0.5f + 0.5f * std::cos(time * 0.5f);
    picture("ring", {40, top - 280}, {120, 120}, {0, 0, 0, 0.25f});
    const size_t ring = picture("ring", {40, top - 280}, {120, 120}, {0.3f, 0.85f, 0.45f, 1});
    out[ring].fill = engine::UiFillMethod::Radial360;
    out[ring].fillOrigin = 2;
    out[ring].fillAmount = remaining;
    text("\xE2\x88\x9E", {40, top - 280}, {120, 120}, 64, {1, 1, 1, 1});  // "∞": no time limit
    // Bottom-left: the steering wheel, turned.
    picture("wheel", {60, 40}, {400, 400}, glm::vec4(1), -steering * 120.0f);
    // Bottom-right: pedals and the gear arrows.
    picture("pedal_brake", {right - 430, 40}, {160, 240});
    picture("pedal_gas", {right - 230, 40}, {160, 240});
    picture("button_round", {right - 330, 310}, {110, 110}, {1, 1, 1, 0.9f});
    picture("arrow_up", {right - 315, 325}, {80, 80}, {0.2f, 0.6f, 0.3f, 1});
    // Progress strip with a horizontal fill.
    picture("button", {right / 2 - 260, top - 185}, {520, 30}, {0, 0, 0, 0.35f});
    const size_t bar = picture("button", {right / 2 - 255, top - 181}, {510, 22}, {0.35f, 0.85f, 1.0f, 1});
    out[bar].fill = engine::UiFillMethod::Horizontal;
    out[bar].fillAmount = 0.4f;

    glm::vec2 mn, mx;
    ProbeRect(scale, screen, mn, mx);
    UiDrawItem probe = UiDrawItem::Rect(mn * k, mx * k);
    probe.picture = "white";
    probe.colour = kProbeColour;
    out.push_back(probe);
}

}  // namespace demo
