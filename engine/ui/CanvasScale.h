#pragma once
// Scaling from a reference resolution (1920x1080, landscape) to a screen: the
// factor blends matching the width (match 0) and the height (match 1) in log
// space, so the blend is fair for any aspect and layouts keep their
// proportions at any size. Canvas uses it; so can anything that lays out on
// the reference canvas without one.
#include <glm/glm.hpp>

namespace engine::ui {

struct CanvasScale {
    glm::vec2 reference{1920, 1080};
    float match = 0.5f;  // clamped to [0, 1]

    // Canvas units to pixels; 1 when the reference or the screen has no area.
    float ScaleFor(glm::vec2 screenSize) const;
    // The canvas size in reference units for this screen (the canvas fills it).
    glm::vec2 CanvasSize(glm::vec2 screenSize) const { return screenSize / ScaleFor(screenSize); }
};

}  // namespace engine::ui
