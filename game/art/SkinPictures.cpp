#include "game/art/SkinPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/graphics/Picture.h"
#include "game/art/PictureCanvas.h"

namespace game::art {
namespace {

constexpr int kIcon = 128;
const glm::vec4 kWhite{1, 1, 1, 1};
const glm::vec4 kShadow{0, 0, 0, 0.3f};
const glm::vec4 kTyre{0.14f, 0.15f, 0.17f, 1};
const glm::vec4 kGlass{0.15f, 0.21f, 0.31f, 1};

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
        d = glm::min(d, 64.0f - d);
        const float dist = glm::length(d * glm::vec2(1.0f, 1.4f));
        if (dist < best) {
            best = dist;
            pick = i % 4;
        }
    }
    return colours[pick];
}

// A truck seen from the side, in its paint (or a picture painted per pixel).
engine::Picture TruckIcon(const std::function<glm::vec4(int, int)>& paint) {
    PictureCanvas c(kIcon, kIcon);
    auto body = [](glm::vec2 p) {
        return std::min(RoundRect(p, {50, 62}, {38, 24}, 5), RoundRect(p, {98, 70}, {18, 16}, 5));
    };
    c.Shape([&](glm::vec2 p) { return body(p - glm::vec2(2, 3)); }, kShadow);
    PictureCanvas painted(kIcon, kIcon);
    for (int y = 0; y < kIcon; ++y)
        for (int x = 0; x < kIcon; ++x) painted.At(x, y) = paint(x, y);
    for (int y = 0; y < kIcon; ++y)
        for (int x = 0; x < kIcon; ++x) {
            const float cover = std::clamp(0.5f - body({x + 0.5f, y + 0.5f}), 0.0f, 1.0f);
            if (cover <= 0) continue;
            const glm::vec4 over = painted.At(x, y);
            glm::vec4& px = c.At(x, y);
            px = glm::vec4(glm::mix(glm::vec3(px), glm::vec3(over), cover), std::max(px.a, cover));
        }
    c.Shape([](glm::vec2 p) { return RoundRect(p, {104, 64}, {8, 6}, 2); }, kGlass);
    for (float x : {30.0f, 98.0f}) {
        c.Shape([x](glm::vec2 p) { return Circle(p, {x, 90}, 13); }, kTyre);
        c.Shape([x](glm::vec2 p) { return Circle(p, {x, 90}, 5); }, Hex(0xC9CCD2));
    }
    return c.Done();
}

engine::Picture PaintIcon(glm::vec4 colour) {
    return TruckIcon([colour](int, int) { return colour; });
}

glm::vec4 CheckerAt(int x, int y, int cell) { return ((x / cell) + (y / cell)) % 2 ? kWhite : Hex(0x1E1F22); }

float StarShape(glm::vec2 p, glm::vec2 centre, float outer) {
    std::vector<glm::vec2> points;
    for (int i = 0; i < 5; ++i) {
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

engine::Picture FlagIcon(const std::function<glm::vec4(int, int)>& cloth) {
    PictureCanvas c(kIcon, kIcon);
    c.Shape([](glm::vec2 p) { return Segment(p, {30, 14}, {30, 116}, 4); }, Hex(0xC9CCD2));
    for (int y = 20; y < 74; ++y)
        for (int x = 34; x < 112; ++x) {
            // A light wave along the cloth.
            const int dy = int(std::lround(4 * std::sin(float(x - 34) / 12.0f)));
            if (y + dy < 20 || y + dy >= 74) continue;
            c.At(x, y + dy) = cloth(x - 34, y - 20);
        }
    return c.Done();
}

engine::Picture CapIcon() {
    PictureCanvas c(kIcon, kIcon);
    const glm::vec4 blue = Hex(0x2F6FE8);
    c.Shape([](glm::vec2 p) { return std::max(Circle(p, {60, 78}, 40), p.y - 78); }, blue);
    c.Shape([](glm::vec2 p) { return RoundRect(p, {84, 80}, {36, 6}, 4); }, Hex(0x1F4FB0));
    c.Shape([](glm::vec2 p) { return Circle(p, {60, 38}, 5); }, kWhite);
    return c.Done();
}

engine::Picture CrownIcon() {
    PictureCanvas c(kIcon, kIcon);
    const glm::vec4 gold = Hex(0xE0B32B);
    c.Shape(
        [](glm::vec2 p) {
            return Polygon(p, {{18, 96}, {18, 40}, {42, 66}, {64, 30}, {86, 66}, {110, 40}, {110, 96}});
        },
        gold);
    c.Shape([](glm::vec2 p) { return RoundRect(p, {64, 92}, {46, 6}, 2); }, Hex(0xB8901E));
    for (float x : {40.0f, 64.0f, 88.0f}) c.Shape([x](glm::vec2 p) { return Circle(p, {x, 78}, 5); }, Hex(0xD0202A));
    return c.Done();
}

engine::Picture LightBarIcon() {
    PictureCanvas c(kIcon, kIcon);
    c.Shape([](glm::vec2 p) { return RoundRect(p, {64, 70}, {50, 14}, 6); }, Hex(0x2A2D33));
    c.Shape([](glm::vec2 p) { return RoundRect(p, {40, 66}, {20, 8}, 4); }, Hex(0xFFB300));
    c.Shape([](glm::vec2 p) { return RoundRect(p, {88, 66}, {20, 8}, 4); }, Hex(0xFFB300));
    for (float a : {-50.0f, -90.0f, -130.0f}) {
        const glm::vec2 dir(std::cos(glm::radians(a)), std::sin(glm::radians(a)));
        c.Shape(
            [dir](glm::vec2 p) {
                return Segment(p, glm::vec2(64, 48) + dir * 8.0f, glm::vec2(64, 48) + dir * 26.0f, 3);
            },
            {1, 0.8f, 0.2f, 0.9f});
    }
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
    const struct {
        const char* name;
        std::uint32_t colour;
    } paints[] = {{"icon_paint_red", 0xE8402F},    {"icon_paint_blue", 0x2F6FE8},  {"icon_paint_green", 0x2E9E5B},
                  {"icon_paint_gold", 0xE0B32B},   {"icon_paint_black", 0x23252A}, {"icon_paint_white", 0xF5F5F0},
                  {"icon_paint_purple", 0x7E3FBF}, {"icon_paint_orange", 0xFF8C1A}};
    for (const auto& [name, colour] : paints)
        engine::PictureLibrary::RegisterDeferred(name, [colour] { return PaintIcon(Hex(colour)); });
    engine::PictureLibrary::RegisterDeferred("icon_paint_camo",
                                             [] { return TruckIcon([](int x, int y) { return CamoAt(x, y, 48); }); });
    engine::PictureLibrary::RegisterDeferred("icon_flag_checker",
                                             [] { return FlagIcon([](int x, int y) { return CheckerAt(x, y, 13); }); });
    engine::PictureLibrary::RegisterDeferred("icon_flag_star", [] {
        return FlagIcon([](int x, int y) {
            const glm::vec2 p(float(x) + 0.5f, float(y) + 0.5f);
            return StarShape(p, {39, 27}, 20) < 0 ? kWhite : Hex(0x1E5BD8);
        });
    });
    engine::PictureLibrary::RegisterDeferred("icon_hat_cap", CapIcon);
    engine::PictureLibrary::RegisterDeferred("icon_hat_crown", CrownIcon);
    engine::PictureLibrary::RegisterDeferred("icon_light_bar", LightBarIcon);
    engine::PictureLibrary::RegisterDeferred("skin_camo", Camo);
    engine::PictureLibrary::RegisterDeferred("flag_checker", FlagChecker);
    engine::PictureLibrary::RegisterDeferred("flag_star", FlagStar);
}

}  // namespace game::art
