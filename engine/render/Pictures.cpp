/*
 * Paints the game's built-in pictures in code and keeps them, with those the game registers, in
 * one library looked up by name. Each painter layers shapes on a Canvas, back to front, and Done
 * turns the result into 8-bit RGBA. Shapes are distance functions in pixels with y running down:
 * min joins two, max intersects them, max with a negated one cuts a hole, and adding or
 * subtracting a number shrinks or grows the outline. The library is shared by the whole process
 * behind a mutex, and a revision counter tells users when its contents have changed.
 */
#include "engine/render/Pictures.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// The mutex guards the map, while revision is atomic so it can be polled without the lock. The
// transparent comparator lets Find search by string_view without building a string.
struct Library {
    std::mutex mutex;
    std::map<std::string, Picture, std::less<>> pictures;
    std::atomic<std::uint64_t> revision{1};
};

// Created on first use, so registering from another static's constructor works, and C++ makes that
// first use thread-safe.
Library& Lib() {
    static Library lib;
    return lib;
}

// A canvas of premultiplied-free RGBA floats with shapes given as signed
// distance functions (negative inside, in pixels), blended with one pixel of
// anti-aliasing.
struct Canvas {
    int w, h;
    std::vector<glm::vec4> px;
    Canvas(int width, int height, glm::vec4 fill = {0, 0, 0, 0}) : w(width), h(height), px(size_t(width * height), fill) {}

    // Visits every pixel of the canvas for each shape, so the cost grows with canvas area times
    // the number of shapes.
    void Shape(const std::function<float(glm::vec2)>& sdf, glm::vec4 colour) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Sampled at the pixel's centre, hence the half.
                const float d = sdf({x + 0.5f, y + 0.5f});
                // Coverage falls from 1 at half a pixel inside the edge to 0.5 on it and 0 half a
                // pixel outside.
                const float cover = std::clamp(0.5f - d, 0.0f, 1.0f) * colour.a;
                if (cover <= 0) continue;
                glm::vec4& p = px[size_t(y * w + x)];
                const float outA = cover + p.a * (1 - cover);
                // Dividing by the new alpha keeps the colour unmultiplied: half-covered white over
                // an empty pixel stays pure white at alpha 0.5, while over opaque black it gives
                // mid grey at alpha 1. The floor guards the division against a tiny alpha.
                const glm::vec3 rgb = (glm::vec3(colour) * cover + glm::vec3(p) * p.a * (1 - cover)) / std::max(outA, 1e-6f);
                p = glm::vec4(rgb, outA);
            }
    }
    // Rounds each channel to the nearest byte, so alpha 0.28 is stored as 71. The canvas is left
    // as it was, and repeat is only passed along in the picture.
    Picture Done(bool repeat = false) const {
        Picture p{w, h, std::vector<std::uint8_t>(size_t(w * h * 4)), repeat};
        for (size_t i = 0; i < px.size(); ++i)
            for (int c = 0; c < 4; ++c)
                p.rgba[i * 4 + size_t(c)] = static_cast<std::uint8_t>(std::lround(std::clamp(px[i][c], 0.0f, 1.0f) * 255));
        return p;
    }
};

float Circle(glm::vec2 p, glm::vec2 c, float r) { return glm::length(p - c) - r; }
// Shrinks the box by r, measures to that, then takes r off again to round the corners. With half =
// 10 and r = 2, a point 10 to the right of the centre gives 2 + 0 - 2 = 0, on the edge, and the
// centre gives -10. r should not exceed the smaller half size.
float RoundRect(glm::vec2 p, glm::vec2 c, glm::vec2 half, float r) {
    const glm::vec2 q = glm::abs(p - c) - half + r;
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
// A line with round ends, where r is half its thickness. The clamp keeps the nearest point between
// a and b, which must differ or the division is by zero.
float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r) {
    const glm::vec2 pa = p - a, ba = b - a;
    const float t = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * t) - r;
}
// A convex polygon (points in order, either winding).
float Polygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
    // Works in squared distances and takes one root at the end. Neighbouring points must differ,
    // since each edge's squared length is a divisor.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const glm::vec2 e = v[j] - v[i], w = p - v[i];
        const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        // Flips the sign for each edge that crosses p's row on one side of p. An odd number of
        // crossings means p is inside, which leaves s negative.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Scrambles an index into noise that is the same on every run; unsigned overflow simply wraps.
std::uint32_t Hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

const glm::vec4 kWhite{1, 1, 1, 1};

Picture Asphalt() {
    const int n = 256;
    Canvas c(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float grain = float(Hash(std::uint32_t(y * n + x)) & 255) / 255.0f;
            // One value per 16 pixel cell. There are 16 cells across, fewer than the factor 97, so
            // each cell has its own seed, and whole cells fit the picture when it repeats.
            const float blotch = float(Hash(std::uint32_t((y / 16) * 97 + (x / 16))) & 255) / 255.0f;
            // Grey stays between 0.42 and 0.52.
            const float v = 0.42f + 0.07f * grain + 0.03f * blotch;
            c.px[size_t(y * n + x)] = {v, v, v * 1.03f, 1};
        }
    return c.Done(true);
}

Picture Bay() {
    // A parking box seen from above: the open end at the bottom (entry side).
    const int w = 128, h = 256;
    // Transparent white rather than transparent black, so that filtering at the edges of the lines
    // doesn't pull in dark.
    Canvas c(w, h, {1, 1, 1, 0});
    const float t = 7;
    c.Shape([&](glm::vec2 p) { return RoundRect(p, {w / 2.0f, h / 2.0f}, {w / 2.0f - 2, h / 2.0f - 2}, 2); }, {1, 1, 1, 0.28f});
    c.Shape([&](glm::vec2 p) { return Segment(p, {t, t}, {t, h - t}, t / 2); }, kWhite);
    c.Shape([&](glm::vec2 p) { return Segment(p, {w - t, t}, {w - t, h - t}, t / 2); }, kWhite);
    // Row 0 is the top, so this line closes the far end; nothing is drawn along h - t.
    c.Shape([&](glm::vec2 p) { return Segment(p, {t, t}, {w - t, t}, t / 2); }, kWhite);
    for (int i = 0; i < 4; ++i) {  // hatching at the far end
        const float y0 = 14.0f + float(i) * 14;
        c.Shape([&](glm::vec2 p) { return Segment(p, {t + 4, y0}, {w - t - 4, y0 + 10}, 2.5f); }, {1, 1, 1, 0.85f});
    }
    return c.Done();
}

Picture Arrow(float angleDegrees, glm::vec4 colour, bool withShadow) {
    const int n = 128;
    Canvas c(n, n);
    const float a = glm::radians(angleDegrees);
    // Turns the arrow clockwise as seen, because y runs down: 90 degrees takes the upward tip to
    // the right and -90 takes it to the left.
    const glm::mat2 rot(std::cos(a), std::sin(a), -std::sin(a), std::cos(a));
    auto shape = [&](glm::vec2 off) {
        // off is captured by value because it is a parameter of the outer lambda and is gone once
        // that returns. The other captures are locals that outlive the drawing.
        return [&, off](glm::vec2 p) {
            // The transpose of a rotation is its inverse, so the pixel is turned back and tested
            // against an upright arrow. The offset is removed first, so the shadow falls down and
            // right whichever way the arrow points.
            const glm::vec2 q = glm::transpose(rot) * (p - glm::vec2(n / 2.0f) - off);
            // pointing up (toward -y in picture rows = top)
            const float head = Polygon(q, {{0, -52}, {40, -6}, {-40, -6}});
            const float shaft = RoundRect(q, {0, 22}, {15, 30}, 3);
            // The head and shaft overlap and are joined by min; taking off 2 grows the outline by
            // 2 pixels and softens its corners.
            return std::min(head, shaft) - 2;
        };
    };
    if (withShadow) c.Shape(shape({3, 4}), {0, 0, 0, 0.3f});
    c.Shape(shape({0, 0}), colour);
    return c.Done();
}

Picture SteeringWheel() {
    const int n = 256;
    Canvas c(n, n);
    const glm::vec2 m(n / 2.0f);
    const glm::vec4 dark{0.16f, 0.18f, 0.22f, 1}, mid{0.30f, 0.33f, 0.40f, 1};
    c.Shape([&](glm::vec2 p) { return std::abs(Circle(p, m + glm::vec2(0, 4), 108)) - 16; }, {0, 0, 0, 0.25f});
    // The absolute value turns a circle's edge into a band: 108 plus or minus 16 gives a rim from
    // 92 to 124 pixels.
    c.Shape([&](glm::vec2 p) { return std::abs(Circle(p, m, 108)) - 16; }, dark);
    c.Shape([&](glm::vec2 p) { return std::abs(Circle(p, m, 112)) - 4; }, mid);
    // With y down, 90 degrees is the bottom spoke and the others point up left and up right. They
    // stop at 100 pixels, within the rim, so no gap shows.
    for (float ang : {90.0f, 210.0f, 330.0f}) {
        const glm::vec2 d(std::cos(glm::radians(ang)), std::sin(glm::radians(ang)));
        c.Shape([&](glm::vec2 p) { return Segment(p, m, m + d * 100.0f, 11); }, dark);
    }
    c.Shape([&](glm::vec2 p) { return Circle(p, m, 34); }, mid);
    c.Shape([&](glm::vec2 p) { return Circle(p, m, 20); }, {0.95f, 0.55f, 0.10f, 1});
    c.Shape([&](glm::vec2 p) { return RoundRect(p, {m.x, 24}, {8, 10}, 3); }, {0.95f, 0.55f, 0.10f, 1});  // top mark
    return c.Done();
}

Picture Heart(bool filled) {
    const int n = 128;
    Canvas c(n, n);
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
        // Adding 9 pulls the outline inwards by about 9 pixels, leaving the darker heart as a
        // border.
        c.Shape([&](glm::vec2 p) { return heart({0, 0})(p) + 9; }, {0.55f, 0.55f, 0.60f, 1});
    }
    return c.Done();
}

Picture Coin() {
    const int n = 128;
    Canvas c(n, n);
    const glm::vec2 m(64, 64);
    c.Shape([&](glm::vec2 p) { return Circle(p, m + glm::vec2(0, 4), 56); }, {0, 0, 0, 0.25f});
    c.Shape([&](glm::vec2 p) { return Circle(p, m, 56); }, {0.85f, 0.55f, 0.05f, 1});
    c.Shape([&](glm::vec2 p) { return Circle(p, m, 46); }, {1.0f, 0.80f, 0.15f, 1});
    c.Shape([&](glm::vec2 p) { return RoundRect(p, m, {9, 26}, 4); }, {0.88f, 0.60f, 0.06f, 1});
    c.Shape([&](glm::vec2 p) { return Circle(p, {46, 44}, 8); }, {1, 1, 1, 0.6f});
    return c.Done();
}

Picture Star() {
    const int n = 128;
    Canvas c(n, n);
    auto star = [](glm::vec2 p) {
        // five points: the union of the centre pentagon and five triangles
        const glm::vec2 m(64, 68);
        std::vector<glm::vec2> outer, inner;
        for (int i = 0; i < 5; ++i) {
            const float a = glm::radians(-90.0f + 72.0f * float(i));
            const float b = glm::radians(-90.0f + 72.0f * float(i) + 36.0f);
            outer.push_back(m + glm::vec2(std::cos(a), std::sin(a)) * 58.0f);
            inner.push_back(m + glm::vec2(std::cos(b), std::sin(b)) * 24.0f);
        }
        float d = Polygon(p, inner);
        // Each tip joins the inner points 36 degrees to either side. For i = 0 these are inner 0
        // and inner 4, as (0 + 4) % 5 steps back by one with wrap-around.
        for (int i = 0; i < 5; ++i) d = std::min(d, Polygon(p, {outer[size_t(i)], inner[size_t(i)], inner[size_t((i + 4) % 5)]}));
        return d;
    };
    c.Shape(star, {1.0f, 0.78f, 0.12f, 1});
    return c.Done();
}

Picture Button(bool round) {
    const int w = round ? 128 : 256, h = 128;
    Canvas c(w, h);
    const glm::vec2 m(w / 2.0f, h / 2.0f);
    // The body leaves room for its shadow 6 pixels lower: for the round one 64 + 6 + 58 reaches
    // 128, the picture's bottom edge.
    auto body = [&](glm::vec2 off, float grow) {
        return [&, off, grow](glm::vec2 p) {
            return round ? Circle(p - off, m, 58 + grow) : RoundRect(p - off, m, {w / 2.0f - 6 + grow, 54 + grow}, 26);
        };
    };
    c.Shape(body({0, 6}, 0), {0, 0, 0, 0.22f});
    c.Shape(body({0, 0}, 0), kWhite);
    c.Shape([&](glm::vec2 p) { return std::max(body({0, 0}, -5)(p), p.y - m.y); }, {1, 1, 1, 0.9f});
    return c.Done();
}

Picture Gear() {
    const int n = 128;
    Canvas c(n, n);
    const glm::vec2 m(64, 64);
    c.Shape(
        [&](glm::vec2 p) {
            float d = Circle(p, m, 38);
            for (int i = 0; i < 8; ++i) {
                const float a = glm::radians(45.0f * float(i));
                const glm::vec2 dir(std::cos(a), std::sin(a));
                // Eight thick spokes from the centre form the teeth, reaching 52 + 10 = 62 pixels,
                // just inside the picture.
                d = std::min(d, Segment(p, m, m + dir * 52.0f, 10));
            }
            // Cuts the hole after the teeth are joined, because the spokes run through the middle.
            return std::max(d, -Circle(p, m, 16));
        },
        kWhite);
    return c.Done();
}

Picture Speaker(bool on) {
    const int n = 128;
    Canvas c(n, n);
    c.Shape([](glm::vec2 p) { return std::min(RoundRect(p, {34, 64}, {12, 16}, 2), Polygon(p, {{30, 64}, {66, 26}, {66, 102}})); }, kWhite);
    if (on) {
        // Each wave is a 10 pixel wide ring kept only where x is above 74, which leaves the arc on
        // the right.
        for (float r : {22.0f, 40.0f})
            c.Shape([r](glm::vec2 p) { return std::max(std::abs(Circle(p, {70, 64}, r)) - 5, 74 - p.x); }, kWhite);
    } else {
        c.Shape([](glm::vec2 p) { return Segment(p, {80, 46}, {112, 82}, 6); }, kWhite);
        c.Shape([](glm::vec2 p) { return Segment(p, {80, 82}, {112, 46}, 6); }, kWhite);
    }
    return c.Done();
}

Picture Pedal(glm::vec4 colour) {
    const int w = 128, h = 192;
    Canvas c(w, h);
    c.Shape([](glm::vec2 p) { return RoundRect(p, {64, 100}, {52, 86}, 18); }, {0, 0, 0, 0.3f});
    c.Shape([](glm::vec2 p) { return RoundRect(p, {64, 96}, {52, 86}, 18); }, colour);
    for (int i = 0; i < 5; ++i) {
        const float y = 40.0f + float(i) * 28;
        c.Shape([y](glm::vec2 p) { return Segment(p, {30, y}, {98, y}, 5); }, {0, 0, 0, 0.25f});
    }
    return c.Done();
}

void Add(std::map<std::string, Picture, std::less<>>& m, const char* name, Picture p) { m[name] = std::move(p); }

}  // namespace

// Coordinates outside the picture read the nearest edge pixel. The picture must hold at least one
// pixel.
glm::vec4 Picture::At(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const auto* p = &rgba[size_t((y * width + x) * 4)];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// An existing name is overwritten. The revision rises after the change and under the lock, so
// whoever sees the new number and then calls Find gets the new picture.
void PictureLibrary::Register(std::string name, Picture picture) {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    lib.pictures[std::move(name)] = std::move(picture);
    ++lib.revision;
}

// The pointer outlives the lock because map nodes don't move and nothing here erases them.
// Registering the same name again assigns into the same Picture, so a held pointer then sees the
// new contents.
const Picture* PictureLibrary::Find(std::string_view name) {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    auto it = lib.pictures.find(name);
    return it == lib.pictures.end() ? nullptr : &it->second;
}

// Returns copies, in sorted order because the map is ordered.
std::vector<std::string> PictureLibrary::Names() {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    std::vector<std::string> out;
    for (const auto& [k, v] : lib.pictures) out.push_back(k);
    return out;
}

std::uint64_t PictureLibrary::revision() { return Lib().revision.load(); }

void PictureLibrary::RegisterBuiltIns() {
    static std::once_flag once;
    // Runs once per process; other threads calling at the same time wait until it has finished.
    // The pictures are painted into a local map so that the library isn't locked during the slow
    // part.
    std::call_once(once, [] {
        std::map<std::string, Picture, std::less<>> m;
        Add(m, "white", Canvas(4, 4, kWhite).Done(true));
        Add(m, "asphalt", Asphalt());
        Add(m, "bay", Bay());
        Add(m, "bay_arrow", Arrow(0, {1, 1, 1, 0.95f}, false));
        {
            Canvas c(32, 128, {1, 1, 1, 0});
            // The dash covers rows 20 to 108 of 128, so repeating the picture leaves a 40 pixel
            // gap between dashes.
            c.Shape([](glm::vec2 p) { return RoundRect(p, {16, 64}, {10, 44}, 4); }, {1, 1, 1, 1});
            Add(m, "road_line", c.Done(true));
        }
        Add(m, "wheel", SteeringWheel());
        {
            // A wheel seen from the side: tyre, rim and hub (the caps of a cylinder map onto it).
            Canvas c(128, 128, {0.14f, 0.15f, 0.17f, 1});
            const glm::vec2 hub(64, 64);
            c.Shape([hub](glm::vec2 p) { return Circle(p, hub, 40); }, {0.80f, 0.83f, 0.87f, 1});
            c.Shape([hub](glm::vec2 p) { return Circle(p, hub, 30); }, {0.62f, 0.66f, 0.71f, 1});
            for (int i = 0; i < 5; ++i) {
                const float a = glm::radians(72.0f * float(i));
                const glm::vec2 b = hub + glm::vec2(std::cos(a), std::sin(a)) * 20.0f;
                c.Shape([b](glm::vec2 p) { return Circle(p, b, 4); }, {0.35f, 0.37f, 0.40f, 1});
            }
            c.Shape([hub](glm::vec2 p) { return Circle(p, hub, 9); }, {0.85f, 0.87f, 0.9f, 1});
            Add(m, "wheel_rim", c.Done());
        }
        Add(m, "heart", Heart(true));
        Add(m, "heart_empty", Heart(false));
        Add(m, "coin", Coin());
        Add(m, "star", Star());
        Add(m, "button", Button(false));
        Add(m, "button_round", Button(true));
        Add(m, "arrow_up", Arrow(0, kWhite, true));
        Add(m, "arrow_right", Arrow(90, kWhite, true));
        Add(m, "arrow_left", Arrow(-90, kWhite, true));
        Add(m, "icon_settings", Gear());
        Add(m, "icon_sound_on", Speaker(true));
        Add(m, "icon_sound_off", Speaker(false));
        {
            Canvas c(128, 128);
            c.Shape([](glm::vec2 p) { return RoundRect(p, {46, 64}, {12, 40}, 4); }, kWhite);
            c.Shape([](glm::vec2 p) { return RoundRect(p, {82, 64}, {12, 40}, 4); }, kWhite);
            Add(m, "icon_pause", c.Done());
        }
        {
            Canvas c(128, 128);
            c.Shape([](glm::vec2 p) { return std::min(Polygon(p, {{64, 18}, {114, 62}, {14, 62}}), RoundRect(p, {64, 84}, {34, 30}, 3)); }, kWhite);
            c.Shape([](glm::vec2 p) { return RoundRect(p, {64, 98}, {10, 16}, 2); }, {0.2f, 0.2f, 0.25f, 1});
            Add(m, "icon_home", c.Done());
        }
        {
            Canvas c(128, 128);
            c.Shape([](glm::vec2 p) {
                const float ring = std::abs(Circle(p, {64, 64}, 38)) - 9;
                // Removes a wedge at the upper right of the ring; the triangle drawn next is the
                // arrowhead at the wedge's lower end.
                return std::max(ring, -Polygon(p, {{64, 64}, {128, 10}, {128, 64}}));
            }, kWhite);
            c.Shape([](glm::vec2 p) { return Polygon(p, {{84, 46}, {118, 46}, {101, 76}}); }, kWhite);
            Add(m, "icon_retry", c.Done());
        }
        Add(m, "pedal_gas", Pedal({0.25f, 0.75f, 0.35f, 1}));
        Add(m, "pedal_brake", Pedal({0.90f, 0.30f, 0.25f, 1}));
        {
            Canvas c(128, 128);
            c.Shape([](glm::vec2 p) { return Circle(p, {64, 64}, 60); }, kWhite);
            Add(m, "circle", c.Done());
            Canvas r(128, 128);
            // The band runs from 48 to 60 pixels, so its outer edge matches that of the circle
            // picture.
            r.Shape([](glm::vec2 p) { return std::abs(Circle(p, {64, 64}, 54)) - 6; }, kWhite);
            Add(m, "ring", r.Done());
        }
        {
            Canvas c(64, 64);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    // The exclusive or is nonzero when just one of the two cell numbers is 1,
                    // giving a two by two board that tiles without a seam.
                    const float v = ((x / 32) ^ (y / 32)) ? 1.0f : 0.9f;
                    c.px[size_t(y * 64 + x)] = {v, v, v, 1};
                }
            Add(m, "checker", c.Done(true));
            Canvas s(64, 64);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    // Diagonal bands 16 pixels wide; a red and pale pair takes 32, which divides
                    // 64, so the stripes meet across repeats.
                    const bool red = ((x + y) / 16) % 2 == 0;
                    s.px[size_t(y * 64 + x)] = red ? glm::vec4(0.9f, 0.2f, 0.15f, 1) : glm::vec4(0.98f, 0.95f, 0.9f, 1);
                }
            Add(m, "stripes", s.Done(true));
        }
        {
            Canvas c(64, 64);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    // The centre is 31.5 because pixel indices run from 0 to 63.
                    const float d = glm::length(glm::vec2(x - 31.5f, y - 31.5f)) / 32.0f;
                    const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
                    // A smoothstep: flat at the centre and at the rim, and 0.5 halfway. Corners
                    // lie beyond distance 1 and are clamped to zero.
                    c.px[size_t(y * 64 + x)] = {1, 1, 1, a * a * (3 - 2 * a)};
                }
            Add(m, "particle", c.Done());
            Canvas g(4, 64);
            // Opaque at the top row, fading to fully transparent at row 63.
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 4; ++x) g.px[size_t(y * 4 + x)] = {1, 1, 1, 1.0f - float(y) / 63.0f};
            Add(m, "gradient", g.Done());
        }
        Library& lib = Lib();
        std::lock_guard lock(lib.mutex);
        // try_emplace leaves an entry that already exists untouched.
        for (auto& [k, v] : m) lib.pictures.try_emplace(k, std::move(v));  // pictures registered earlier by the game win
        ++lib.revision;
    });
}

}  // namespace engine
