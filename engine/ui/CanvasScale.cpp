#include "engine/ui/CanvasScale.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

float CanvasScale::ScaleFor(glm::vec2 screen) const {
    // Written so that NaN sizes also read as "no area".
    if (!(reference.x > 0 && reference.y > 0 && screen.x > 0 && screen.y > 0)) return 1;
    const float m = std::clamp(match, 0.0f, 1.0f);
    const float w = std::log2(screen.x / reference.x);
    const float h = std::log2(screen.y / reference.y);
    return std::exp2(w + (h - w) * m);
}

}  // namespace engine::ui
