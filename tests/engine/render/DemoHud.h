#pragma once
// A phone-landscape HUD for the demo scene, laid out on the 1920x1080
// reference canvas: hearts, coins, level title, timer ring, pause button,
// steering wheel and pedals. The "Hit Probe" is a plain green square whose
// canvas rectangle the tests know, to check drawing against hit testing.
#include <glm/glm.hpp>

#include "engine/render/UiDrawList.h"

namespace demo {

inline constexpr glm::vec2 kProbeMin{1500, 420};  // canvas units from the bottom-left, right-anchored
inline constexpr glm::vec2 kProbeSize{160, 120};
inline constexpr glm::vec4 kProbeColour{0, 1, 0, 1};

// Probe rectangle in canvas units for a screen (it keeps its distance to the right edge).
inline void ProbeRect(const engine::CanvasScale& scale, glm::vec2 screen, glm::vec2& min, glm::vec2& max) {
    const float fromRight = 1920 - kProbeMin.x;
    const glm::vec2 canvas = scale.CanvasSize(screen);
    min = {canvas.x - fromRight, kProbeMin.y};
    max = min + kProbeSize;
}

void BuildHud(engine::UiDrawList& out, glm::vec2 screen, float time, float steering);

}  // namespace demo
