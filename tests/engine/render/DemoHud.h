#pragma once
// A phone-landscape HUD for the demo scene, built from engine/ui elements on
// the 1920x1080 reference canvas: hearts, coins, level title, timer ring,
// pause button, steering wheel and pedals. Two probes let the tests check
// drawing against layout: the "Hit Probe", a plain green rectangle kept at a
// fixed distance from the right edge, and the "Masked Probe", a blue
// rectangle taller than the RectMask2D it sits in, so only the mask's
// rectangle may show blue.
#include <glm/glm.hpp>

#include "engine/core/World.h"
#include "engine/ui/Graphic.h"

namespace demo {

inline constexpr glm::vec4 kProbeColour{0, 1, 0, 1};
inline constexpr glm::vec4 kMaskedColour{0, 0, 1, 1};
inline constexpr glm::vec2 kProbeSize{160, 120};

struct Hud {
    engine::GameObject* probe = nullptr;
    engine::GameObject* mask = nullptr;
    engine::GameObject* masked = nullptr;  // the blue rectangle inside the mask
    engine::ui::Image* ring = nullptr;
    engine::GameObject* wheel = nullptr;
};

Hud BuildHud(engine::World& world);
// The timer ring empties and refills; the wheel turns with the steering (-1..1).
void AnimateHud(const Hud& hud, float time, float steering);

}  // namespace demo
