/*
 * Works out the corners of turned UI rectangles, tests points against them, and converts between
 * canvas units and screen pixels with one uniform scale.
 */
#include "engine/render/UiDrawList.h"

#include <algorithm>
#include <cmath>

namespace engine {

UiDrawItem UiDrawItem::Rect(glm::vec2 min, glm::vec2 max, float rotationDegrees, glm::vec2 pivot) {
    UiDrawItem item;
    const glm::vec2 p = min + (max - min) * pivot;
    const float a = glm::radians(rotationDegrees);
    // glm takes columns, so this turns counter-clockwise with +Y up: 90 degrees sends (1, 0) to
    // (0, 1).
    const glm::mat2 rot(std::cos(a), std::sin(a), -std::sin(a), std::cos(a));
    const glm::vec2 local[4] = {min - p, glm::vec2(max.x, min.y) - p, max - p, glm::vec2(min.x, max.y) - p};
    for (int i = 0; i < 4; ++i) item.corners[size_t(i)] = p + rot * local[i];
    return item;
}

bool UiDrawItem::Contains(glm::vec2 q) const {
    // Inside the convex quad: on the same side of all four edges.
    float sign = 0;
    for (size_t i = 0; i < 4; ++i) {
        const glm::vec2 a = corners[i], b = corners[(i + 1) % 4];
        const float cross = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
        // A point on an edge's line has no side, so that edge has no say and the border counts as
        // inside.
        if (std::abs(cross) < 1e-6f) continue;
        if (sign == 0) sign = cross;
        else if ((cross > 0) != (sign > 0)) return false;
    }
    return true;
}

float CanvasScale::ScaleFor(glm::vec2 screenSize) const {
    const float w = std::log2(std::max(screenSize.x, 1.0f) / reference.x);
    const float h = std::log2(std::max(screenSize.y, 1.0f) / reference.y);
    // For 3840x1080 at match 0.5, w is 1 and h is 0, giving 2^0.5, about 1.41. The floor of one
    // pixel above keeps the logarithms finite.
    return std::exp2(w + (h - w) * std::clamp(match, 0.0f, 1.0f));
}

glm::vec2 CanvasScale::ToScreen(glm::vec2 canvasPoint, glm::vec2 screenSize) const { return canvasPoint * ScaleFor(screenSize); }

glm::vec2 CanvasScale::ToCanvas(glm::vec2 screenPoint, glm::vec2 screenSize) const { return screenPoint / ScaleFor(screenSize); }

glm::vec2 CanvasScale::CanvasSize(glm::vec2 screenSize) const { return screenSize / ScaleFor(screenSize); }

}  // namespace engine
