/*
 * Axis-aligned rectangle arithmetic in a y-up space, stored as a corner plus a size.
 */
#pragma once
#include <algorithm>

#include <glm/glm.hpp>

namespace engine::ui {

// An axis-aligned rectangle: its lower-left corner and its size.
struct Rect {
    glm::vec2 min{0};
    glm::vec2 size{0};

    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
    float width() const { return size.x; }
    float height() const { return size.y; }
    bool Contains(glm::vec2 p) const {
        // Points on any of the four edges count as inside.
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
    static Rect FromMinMax(glm::vec2 lo, glm::vec2 hi) { return {lo, hi - lo}; }
    Rect Intersect(const Rect& o) const {
        const glm::vec2 lo = glm::max(min, o.min), hi = glm::min(max(), o.max());
        // Disjoint inputs make hi - lo negative, so it is clamped: x spans 0..2 and 5..8 give min
        // 5 and width 0.
        return {lo, glm::max(hi - lo, glm::vec2(0))};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine::ui
