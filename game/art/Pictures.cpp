/*
 * Draws road surfaces, controls and icons by code and registers each under a name. Every draw
 * function fills a fresh canvas of fixed size from back to front, with a shadow first where there
 * is one, and returns Done; the tiles meant to repeat pass true to it. The functions keep no state
 * between calls and depend only on their arguments, so they can run on demand and in whatever
 * order. RegisterPictures ties the names to them.
 */
#include "game/art/Pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/graphics/Picture.h"
#include "game/art/PictureCanvas.h"

namespace game::art {
namespace {

// Mixes the bits of x so that neighbouring inputs give unrelated outputs. It has no state, so a
// picture built from it comes out the same each time.
std::uint32_t Hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

const glm::vec4 kWhite{1, 1, 1, 1};

engine::Picture Asphalt() {
    const int n = 256;
    PictureCanvas c(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float grain = float(Hash(std::uint32_t(y * n + x)) & 255) / 255.0f;
            // One value per 16-pixel block. There are 16 blocks across, fewer than the factor 97,
            // so no two blocks share a hash input.
            const float blotch = float(Hash(std::uint32_t((y / 16) * 97 + (x / 16))) & 255) / 255.0f;
            // Brightness stays between 0.42 and 0.52: the fine grain adds up to 0.07 and the
            // blocks up to 0.03.
            const float v = 0.42f + 0.07f * grain + 0.03f * blotch;
            c.At(x, y) = {v, v, v * 1.03f, 1};
        }
    return c.Done(true);
}

engine::Picture Bay() {
    // A parking box seen from above: the open end at the bottom (entry side).
    const int w = 128, h = 256;
    // Clear but white, so filtering that mixes an edge with its clear neighbours does not pull in
    // black.
    PictureCanvas c(w, h, {1, 1, 1, 0});
    const float t = 7;
    c.Shape(
        [&](glm::vec2 p) {
            return RoundRect(p, {w / 2.0f, h / 2.0f}, {w / 2.0f - 2, h / 2.0f - 2}, 2);
        },
        {1, 1, 1, 0.28f});
    // The line is centred at x = 7 with a radius of 3.5, so it covers 3.5 to 10.5. No such line is
    // drawn along the bottom, which leaves that end open.
    c.Shape([&](glm::vec2 p) { return Segment(p, {t, t}, {t, h - t}, t / 2); }, kWhite);
    c.Shape([&](glm::vec2 p) { return Segment(p, {w - t, t}, {w - t, h - t}, t / 2); }, kWhite);
    c.Shape([&](glm::vec2 p) { return Segment(p, {t, t}, {w - t, t}, t / 2); }, kWhite);
    for (int i = 0; i < 4; ++i) {  // hatching at the far end
        // The strokes start at y = 14, 28, 42 and 56, and each drops 10 pixels from left to right.
        const float y0 = 14.0f + float(i) * 14;
        c.Shape([&](glm::vec2 p) { return Segment(p, {t + 4, y0}, {w - t - 4, y0 + 10}, 2.5f); }, {1, 1, 1, 0.85f});
    }
    return c.Done();
}

engine::Picture Arrow(float angleDegrees, glm::vec4 colour, bool withShadow) {
    const int n = 128;
    PictureCanvas c(n, n);
    const float a = glm::radians(angleDegrees);
    // glm takes the matrix column by column. As y points down, positive angles turn clockwise on
    // screen: 90 degrees takes the tip from (0, -52) to (52, 0), pointing right.
    const glm::mat2 rot(std::cos(a), std::sin(a), -std::sin(a), std::cos(a));
    auto shape = [&](glm::vec2 off) {
        // off is copied because the returned lambda outlives the parameter; rot may stay a
        // reference, since it lives until Arrow returns.
        return [&, off](glm::vec2 p) {
            // The transpose of a rotation is its inverse, so this brings the pixel into the
            // unturned arrow's frame. off is subtracted before that, so the shadow falls down and
            // to the right at every angle.
            const glm::vec2 q = glm::transpose(rot) * (p - glm::vec2(n / 2.0f) - off);
            // pointing up (toward -y in picture rows = top)
            const float head = Polygon(q, {{0, -52}, {40, -6}, {-40, -6}});
            // Spans y from -8 to 52, overlapping the head's base at -6 so that the two join
            // without a gap.
            const float shaft = RoundRect(q, {0, 22}, {15, 30}, 3);
            // Growing the union by 2 pixels also rounds its outer corners.
            return std::min(head, shaft) - 2;
        };
    };
    if (withShadow) c.Shape(shape({3, 4}), {0, 0, 0, 0.3f});
    c.Shape(shape({0, 0}), colour);
    return c.Done();
}

engine::Picture SteeringWheel() {
    const int n = 256;
    PictureCanvas c(n, n);
    const glm::vec2 m(n / 2.0f);
    const glm::vec4 dark{0.16f, 0.18f, 0.22f, 1}, mid{0.30f, 0.33f, 0.40f, 1};
    // The absolute distance to a circle less 16 gives a ring, here from radius 92 to 124. Moved
    // down by 4, its lowest edge just reaches the picture's border at 256.
    c.Shape([&](glm::vec2 p) { return std::abs(Circle(p, m + glm::vec2(0, 4), 108)) - 16; }, {0, 0, 0, 0.25f});
    c.Shape([&](glm::vec2 p) { return std::abs(Circle(p, m, 108)) - 16; }, dark);
    c.Shape([&](glm::vec2 p) { return std::abs(Circle(p, m, 112)) - 4; }, mid);
    for (float ang : {90.0f, 210.0f, 330.0f}) {
        // With y pointing down, 90 degrees is the spoke straight down, and 210 and 330 point up to
        // the left and right. They end at radius 100, inside the rim, so no gap shows.
        const glm::vec2 d(std::cos(glm::radians(ang)), std::sin(glm::radians(ang)));
        c.Shape([&](glm::vec2 p) { return Segment(p, m, m + d * 100.0f, 11); }, dark);
    }
    c.Shape([&](glm::vec2 p) { return Circle(p, m, 34); }, mid);
    c.Shape([&](glm::vec2 p) { return Circle(p, m, 20); }, {0.95f, 0.55f, 0.10f, 1});
    c.Shape([&](glm::vec2 p) { return RoundRect(p, {m.x, 24}, {8, 10}, 3); }, {0.95f, 0.55f, 0.10f, 1});  // top mark
    return c.Done();
}

engine::Picture Heart(bool filled) {
    const int n = 128;
    PictureCanvas c(n, n);
    // Two round lobes joined with a triangle. At y = 58 the left lobe reaches x = 44 - sqrt(26² -
    // 10²) = 20, so the triangle's corner at 21 continues its outline.
    auto heart = [&](glm::vec2 off) {
        return [off](glm::vec2 p) {
            p -= off;
            const float a = Circle(p, {44, 48}, 26), b = Circle(p, {84, 48}, 26);
            const float tri = Polygon(p, {{21, 58}, {107, 58}, {64, 108}});
            return std::min({a, b, tri});
        };
    };
    c.Shape(heart({0, 4}), {0, 0, 0, 0.25f});
    if (filled) {
        c.Shape(heart({0, 0}), {0.93f, 0.20f, 0.28f, 1});
        c.Shape([](glm::vec2 p) { return Circle(p, {42, 42}, 9); }, {1, 1, 1, 0.55f});
    } else {
        c.Shape(heart({0, 0}), {0.35f, 0.35f, 0.40f, 1});
        // Adding 9 to the distance shrinks the heart by 9 pixels, which leaves the darker one
        // showing as a border.
        c.Shape([&](glm::vec2 p) { return heart({0, 0})(p) + 9; }, {0.55f, 0.55f, 0.60f, 1});
    }
    return c.Done();
}

engine::Picture Coin() {
    const int n = 128;
    PictureCanvas c(n, n);
    const glm::vec2 m(64, 64);
    c.Shape([&](glm::vec2 p) { return Circle(p, m + glm::vec2(0, 4), 56); }, {0, 0, 0, 0.25f});
    c.Shape([&](glm::vec2 p) { return Circle(p, m, 56); }, {0.85f, 0.55f, 0.05f, 1});
    // Ten pixels smaller in radius than the disc below, whose edge stays visible as the coin's
    // rim.
    c.Shape([&](glm::vec2 p) { return Circle(p, m, 46); }, {1.0f, 0.80f, 0.15f, 1});
    c.Shape([&](glm::vec2 p) { return RoundRect(p, m, {9, 26}, 4); }, {0.88f, 0.60f, 0.06f, 1});
    c.Shape([&](glm::vec2 p) { return Circle(p, {46, 44}, 8); }, {1, 1, 1, 0.6f});
    return c.Done();
}

engine::Picture Star() {
    const int n = 128;
    PictureCanvas c(n, n);
    auto star = [](glm::vec2 p) {
        // five points: the union of the centre pentagon and five triangles
        const glm::vec2 m(64, 68);
        // Tips lie at radius 58 and notches at 24, each notch 36 degrees after its tip. The centre
        // sits at y = 68 since the lower tips reach down only 58 * sin 54° = 47 pixels; the
        // margins are then 10 above and 13 below.
        std::vector<glm::vec2> outer, inner;
        for (int i = 0; i < 5; ++i) {
            const float a = glm::radians(-90.0f + 72.0f * float(i));
            const float b = glm::radians(-90.0f + 72.0f * float(i) + 36.0f);
            outer.push_back(m + glm::vec2(std::cos(a), std::sin(a)) * 58.0f);
            inner.push_back(m + glm::vec2(std::cos(b), std::sin(b)) * 24.0f);
        }
        float d = Polygon(p, inner);
        // Tip i lies between notches i and i - 1; (i + 4) % 5 is i - 1 wrapped, so tip 0 pairs
        // with notch 4.
        for (int i = 0; i < 5; ++i)
            d = std::min(d, Polygon(p, {outer[size_t(i)], inner[size_t(i)], inner[size_t((i + 4) % 5)]}));
        return d;
    };
    c.Shape(star, {1.0f, 0.78f, 0.12f, 1});
    return c.Done();
}

engine::Picture Button(bool round) {
    const int w = round ? 128 : 256, h = 128;
    PictureCanvas c(w, h);
    const glm::vec2 m(w / 2.0f, h / 2.0f);
    auto body = [&](glm::vec2 off, float grow) {
        // off and grow are copied, as the returned lambda outlives them. The rest are locals of
        // Button, which outlive each Shape call.
        return [&, off, grow](glm::vec2 p) {
            return round ? Circle(p - off, m, 58 + grow) : RoundRect(p - off, m, {w / 2.0f - 6 + grow, 54 + grow}, 26);
        };
    };
    c.Shape(body({0, 6}, 0), {0, 0, 0, 0.22f});
    c.Shape(body({0, 0}, 0), kWhite);
    c.Shape([&](glm::vec2 p) { return std::max(body({0, 0}, -5)(p), p.y - m.y); }, {1, 1, 1, 0.9f});
    return c.Done();
}

engine::Picture Gear() {
    const int n = 128;
    PictureCanvas c(n, n);
    const glm::vec2 m(64, 64);
    c.Shape(
        [&](glm::vec2 p) {
            // The teeth are capsules from the centre out to 52 + 10 = 62 pixels, just inside the
            // half width of 64.
            float d = Circle(p, m, 38);
            for (int i = 0; i < 8; ++i) {
                const float a = glm::radians(45.0f * float(i));
                const glm::vec2 dir(std::cos(a), std::sin(a));
                d = std::min(d, Segment(p, m, m + dir * 52.0f, 10));
            }
            // The hole is cut after the teeth are joined on; they start at the centre and would
            // fill it otherwise.
            return std::max(d, -Circle(p, m, 16));
        },
        kWhite);
    return c.Done();
}

engine::Picture Speaker(bool on) {
    const int n = 128;
    PictureCanvas c(n, n);
    c.Shape(
        [](glm::vec2 p) {
            return std::min(RoundRect(p, {34, 64}, {12, 16}, 2), Polygon(p, {{30, 64}, {66, 26}, {66, 102}}));
        },
        kWhite);
    if (on) {
        // Each wave is a ring about (70, 64), and the max with 74 - p.x keeps only the part right
        // of x = 74.
        for (float r : {22.0f, 40.0f})
            c.Shape([r](glm::vec2 p) { return std::max(std::abs(Circle(p, {70, 64}, r)) - 5, 74 - p.x); }, kWhite);
    } else {
        c.Shape([](glm::vec2 p) { return Segment(p, {80, 46}, {112, 82}, 6); }, kWhite);
        c.Shape([](glm::vec2 p) { return Segment(p, {80, 82}, {112, 46}, 6); }, kWhite);
    }
    return c.Done();
}

engine::Picture Pedal(glm::vec4 colour) {
    const int w = 128, h = 192;
    PictureCanvas c(w, h);
    c.Shape([](glm::vec2 p) { return RoundRect(p, {64, 100}, {52, 86}, 18); }, {0, 0, 0, 0.3f});
    c.Shape([](glm::vec2 p) { return RoundRect(p, {64, 96}, {52, 86}, 18); }, colour);
    for (int i = 0; i < 5; ++i) {
        // Grooves at y = 40, 68, 96, 124 and 152, symmetric about the pad's centre at 96.
        const float y = 40.0f + float(i) * 28;
        c.Shape([y](glm::vec2 p) { return Segment(p, {30, y}, {98, y}, 5); }, {0, 0, 0, 0.25f});
    }
    return c.Done();
}

engine::Picture RoadLine() {
    PictureCanvas c(32, 128, {1, 1, 1, 0});
    // The dash covers y from 20 to 108, so when the tile repeats, 88 pixels of paint alternate
    // with 40 of gap.
    c.Shape([](glm::vec2 p) { return RoundRect(p, {16, 64}, {10, 44}, 4); }, {1, 1, 1, 1});
    return c.Done(true);
}

// A wheel seen from the side: tyre, rim and hub (the caps of a cylinder map onto it).
engine::Picture WheelRim() {
    // The tyre is the opaque background itself, so the corners outside the rim are tyre-coloured
    // too.
    PictureCanvas c(128, 128, {0.14f, 0.15f, 0.17f, 1});
    const glm::vec2 hub(64, 64);
    c.Shape([hub](glm::vec2 p) { return Circle(p, hub, 40); }, {0.80f, 0.83f, 0.87f, 1});
    c.Shape([hub](glm::vec2 p) { return Circle(p, hub, 30); }, {0.62f, 0.66f, 0.71f, 1});
    for (int i = 0; i < 5; ++i) {
        const float a = glm::radians(72.0f * float(i));
        // Bolts of radius 4 at 20 pixels from the centre cover 16 to 24, clear of both the hub at
        // 9 and the edge at 30.
        const glm::vec2 b = hub + glm::vec2(std::cos(a), std::sin(a)) * 20.0f;
        c.Shape([b](glm::vec2 p) { return Circle(p, b, 4); }, {0.35f, 0.37f, 0.40f, 1});
    }
    c.Shape([hub](glm::vec2 p) { return Circle(p, hub, 9); }, {0.85f, 0.87f, 0.9f, 1});
    return c.Done();
}

engine::Picture PauseIcon() {
    PictureCanvas c(128, 128);
    c.Shape([](glm::vec2 p) { return RoundRect(p, {46, 64}, {12, 40}, 4); }, kWhite);
    c.Shape([](glm::vec2 p) { return RoundRect(p, {82, 64}, {12, 40}, 4); }, kWhite);
    return c.Done();
}

engine::Picture HomeIcon() {
    PictureCanvas c(128, 128);
    c.Shape(
        [](glm::vec2 p) {
            // The walls begin at y = 54, above the roof's base at 62, so the two shapes overlap.
            return std::min(Polygon(p, {{64, 18}, {114, 62}, {14, 62}}), RoundRect(p, {64, 84}, {34, 30}, 3));
        },
        kWhite);
    c.Shape([](glm::vec2 p) { return RoundRect(p, {64, 98}, {10, 16}, 2); }, {0.2f, 0.2f, 0.25f, 1});
    return c.Done();
}

engine::Picture RetryIcon() {
    PictureCanvas c(128, 128);
    c.Shape(
        [](glm::vec2 p) {
            const float ring = std::abs(Circle(p, {64, 64}, 38)) - 9;
            // The negated triangle cuts a wedge out of the ring at the upper right, making room
            // for the arrowhead.
            return std::max(ring, -Polygon(p, {{64, 64}, {128, 10}, {128, 64}}));
        },
        kWhite);
    // Points down, its tip at x = 101 almost on the ring's middle line at 64 + 38 = 102.
    c.Shape([](glm::vec2 p) { return Polygon(p, {{84, 46}, {118, 46}, {101, 76}}); }, kWhite);
    return c.Done();
}

engine::Picture Disc() {
    PictureCanvas c(128, 128);
    c.Shape([](glm::vec2 p) { return Circle(p, {64, 64}, 60); }, kWhite);
    return c.Done();
}

engine::Picture Ring() {
    PictureCanvas c(128, 128);
    // Covers radii 48 to 60, so its outer edge matches that of Disc.
    c.Shape([](glm::vec2 p) { return std::abs(Circle(p, {64, 64}, 54)) - 6; }, kWhite);
    return c.Done();
}

engine::Picture Checker() {
    PictureCanvas c(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Both quotients are 0 or 1, and the xor is 1 where they differ, giving two by two
            // cells that alternate across repeats as well.
            const float v = ((x / 32) ^ (y / 32)) ? 1.0f : 0.9f;
            c.At(x, y) = {v, v, v, 1};
        }
    return c.Done(true);
}

// Red and white diagonal bands (barriers).
engine::Picture Stripes() {
    PictureCanvas c(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The pattern repeats every 32 steps of x + y, and 64 is a multiple of that, so the
            // bands meet at the edges of repeated tiles.
            const bool red = ((x + y) / 16) % 2 == 0;
            c.At(x, y) = red ? glm::vec4(0.9f, 0.2f, 0.15f, 1) : glm::vec4(0.98f, 0.95f, 0.9f, 1);
        }
    return c.Done(true);
}

// White fading from opaque at the top to clear at the bottom.
engine::Picture Gradient() {
    PictureCanvas c(4, 64);
    // Dividing by 63, the last row's index, makes the bottom row fully clear.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 4; ++x) c.At(x, y) = {1, 1, 1, 1.0f - float(y) / 63.0f};
    return c.Done();
}

}  // namespace

void RegisterPictures() {
    const struct {
        const char* name;
        // A plain function pointer: lambdas without captures convert to it, so a picture that
        // takes arguments needs a lambda with the values written out inside.
        engine::Picture (*draw)();
    } pictures[] = {
        {"asphalt", Asphalt},
        {"bay", Bay},
        {"bay_arrow",
         [] {
             return Arrow(0, {1, 1, 1, 0.95f}, false);
         }},
        {"road_line", RoadLine},
        {"wheel", SteeringWheel},
        {"wheel_rim", WheelRim},
        {"heart", [] { return Heart(true); }},
        {"heart_empty", [] { return Heart(false); }},
        {"coin", Coin},
        {"star", Star},
        {"button", [] { return Button(false); }},
        {"button_round", [] { return Button(true); }},
        {"arrow_up", [] { return Arrow(0, kWhite, true); }},
        {"arrow_right", [] { return Arrow(90, kWhite, true); }},
        {"arrow_left", [] { return Arrow(-90, kWhite, true); }},
        {"icon_settings", Gear},
        {"icon_sound_on", [] { return Speaker(true); }},
        {"icon_sound_off", [] { return Speaker(false); }},
        {"icon_pause", PauseIcon},
        {"icon_home", HomeIcon},
        {"icon_retry", RetryIcon},
        {"pedal_gas",
         [] {
             return Pedal({0.25f, 0.75f, 0.35f, 1});
         }},
        {"pedal_brake",
         [] {
             return Pedal({0.90f, 0.30f, 0.25f, 1});
         }},
        {"circle", Disc},
        {"ring", Ring},
        {"checker", Checker},
        {"stripes", Stripes},
        {"gradient", Gradient},
    };
    // Drawn on first use: a headless run never asks for most of them.
    for (const auto& [name, draw] : pictures) engine::PictureLibrary::RegisterDeferred(name, draw);
}

}  // namespace game::art
