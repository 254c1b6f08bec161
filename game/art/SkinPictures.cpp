/*
 * Draws three pictures in code and registers the function that draws each one under its name. Two
 * are filled pixel by pixel from a colour function of the pixel's position; the star is a distance
 * shape laid on a plain ground. Each function builds its own canvas and shares nothing but
 * constants with the others, so they may run in any order and more than once.
 */
#include "game/art/SkinPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/graphics/Picture.h"
#include "game/art/PictureCanvas.h"

namespace game::art {
namespace {

const glm::vec4 kWhite{1, 1, 1, 1};

glm::vec4 Hex(std::uint32_t rgb) {
    return {float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f, float(rgb & 255) / 255.0f, 1};
}

// Olive, brown and sand blotches that tile.
glm::vec4 CamoAt(int x, int y, int n) {
    const glm::vec4 colours[] = {Hex(0x5B6B3A), Hex(0x3E4A2A), Hex(0x8A7A52), Hex(0x2E2B22)};
    float best = 1e9f;
    int pick = 0;
    // Nearest of a few blob centres (wrapped), so the pattern repeats seamlessly.
    const glm::vec2 centres[] = {{10, 12}, {40, 8}, {52, 40}, {20, 44}, {30, 26},
                                 {58, 58}, {6, 56}, {46, 22}, {14, 30}, {36, 54}};
    for (int i = 0; i < 10; ++i) {
        glm::vec2 d = glm::abs(glm::vec2(float(x), float(y)) * (64.0f / float(n)) - centres[i]);
        // The pattern lives on a 64 by 64 grid whatever n is. The shorter way round counts: 63
        // against a centre at 6 differs by 57, so 7 is used, which joins opposite edges.
        d = glm::min(d, 64.0f - d);
        const float dist = glm::length(d * glm::vec2(1.0f, 1.4f));
        if (dist < best) {
            best = dist;
            // Ten centres share four colours, so centres 0, 4 and 8 come out alike.
            pick = i % 4;
        }
    }
    return colours[pick];
}

glm::vec4 CheckerAt(int x, int y, int cell) { return ((x / cell) + (y / cell)) % 2 ? kWhite : Hex(0x1E1F22); }

float StarShape(glm::vec2 p, glm::vec2 centre, float outer) {
    std::vector<glm::vec2> points;
    for (int i = 0; i < 5; ++i) {
        // Tips lie 72 degrees apart; with centre (64, 50) and outer 34 the first is at (64, 16).
        const float a = glm::radians(-90.0f + 72.0f * float(i));
        points.push_back(centre + glm::vec2(std::cos(a), std::sin(a)) * outer);
    }
    // A pentagram as the union of its five tips, each a triangle with the centre.
    float d = 1e9f;
    for (int i = 0; i < 5; ++i) {
        const glm::vec2 tip = points[size_t(i)];
        const glm::vec2 left = points[size_t((i + 2) % 5)], right = points[size_t((i + 3) % 5)];
        d = std::min(d, Polygon(p, {tip, glm::mix(centre, left, 0.38f), centre, glm::mix(centre, right, 0.38f)}));
    }
    return d;
}

engine::Picture FlagChecker() {
    PictureCanvas c(128, 96);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 128; ++x) c.At(x, y) = CheckerAt(x, y, 16);
    return c.Done();
}

engine::Picture FlagStar() {
    PictureCanvas c(128, 96, Hex(0x1E5BD8));
    c.Shape([](glm::vec2 p) { return StarShape(p, {64, 50}, 34); }, kWhite);
    return c.Done();
}

engine::Picture Camo() {
    const int n = 128;
    PictureCanvas c(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) c.At(x, y) = CamoAt(x, y, n);
    return c.Done(true);
}

}  // namespace

void RegisterSkinPictures() {
    engine::PictureLibrary::RegisterDeferred("skin_camo", Camo);
    engine::PictureLibrary::RegisterDeferred("flag_checker", FlagChecker);
    engine::PictureLibrary::RegisterDeferred("flag_star", FlagStar);
}

}  // namespace game::art
