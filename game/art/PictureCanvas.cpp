/*
 * Rasterises distance functions: Shape samples one at each pixel centre, turns distance into
 * coverage and blends into float pixels, which Done rounds to 8-bit RGBA. Distances combine by
 * arithmetic: min unites, max intersects, negation inverts, and subtracting a number grows the
 * outline by that many pixels. Later shapes cover earlier ones, so drawing order matters.
 */
#include "game/art/PictureCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace game::art {

PictureCanvas::PictureCanvas(int width, int height, glm::vec4 fill)
    : w(width), h(height), px(size_t(width) * size_t(height), fill) {}

void PictureCanvas::Shape(const std::function<float(glm::vec2)>& sdf, glm::vec4 colour) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float d = sdf({x + 0.5f, y + 0.5f});
            // A pixel centre on the outline is half covered; half a pixel inside is full, half a
            // pixel outside is none.
            const float cover = std::clamp(0.5f - d, 0.0f, 1.0f) * colour.a;
            if (cover <= 0) continue;
            glm::vec4& p = At(x, y);
            const float outA = cover + p.a * (1 - cover);
            // Colours are stored without alpha multiplied in, so each is weighted by its alpha and
            // the sum divided by the new alpha.
            const glm::vec3 rgb =
                (glm::vec3(colour) * cover + glm::vec3(p) * p.a * (1 - cover)) / std::max(outA, 1e-6f);
            p = glm::vec4(rgb, outA);
        }
}

engine::Picture PictureCanvas::Done(bool repeat) const {
    engine::Picture p{w, h, std::vector<std::uint8_t>(px.size() * 4), repeat};
    for (size_t i = 0; i < px.size(); ++i)
        for (int c = 0; c < 4; ++c)
            p.rgba[i * 4 + size_t(c)] = static_cast<std::uint8_t>(std::lround(std::clamp(px[i][c], 0.0f, 1.0f) * 255));
    return p;
}

float Circle(glm::vec2 p, glm::vec2 c, float r) { return glm::length(p - c) - r; }

float RoundRect(glm::vec2 p, glm::vec2 c, glm::vec2 half, float r) {
    const glm::vec2 q = glm::abs(p - c) - half + r;
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r) {
    const glm::vec2 pa = p - a, ba = b - a;
    // a and b must differ, or this divides zero by zero.
    const float t = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * t) - r;
}

float Polygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const glm::vec2 e = v[j] - v[i], w = p - v[i];
        const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // Each edge crossing the horizontal ray from p flips the sign, so an odd count means
        // inside, whatever the winding.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

}  // namespace game::art
