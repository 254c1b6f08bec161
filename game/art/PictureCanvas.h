#pragma once
// Drawing pictures by code: a canvas of RGBA floats onto which shapes given
// as signed distance functions (negative inside, in pixels) are blended with
// one pixel of anti-aliasing, and the distance functions the game's pictures
// are built from. Coordinates are pixels with the origin at the top-left.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/graphics/Picture.h"

namespace game::art {

struct PictureCanvas {
    int w, h;
    std::vector<glm::vec4> px;

    PictureCanvas(int width, int height, glm::vec4 fill = {0, 0, 0, 0});
    glm::vec4& At(int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
    // Blends colour over the pixels inside the shape ("over" compositing).
    void Shape(const std::function<float(glm::vec2)>& sdf, glm::vec4 colour);
    engine::Picture Done(bool repeat = false) const;
};

float Circle(glm::vec2 p, glm::vec2 centre, float radius);
float RoundRect(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius);
// A capsule around the segment a-b.
float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius);
// A convex polygon (points in order, either winding).
float Polygon(glm::vec2 p, const std::vector<glm::vec2>& v);

}  // namespace game::art
