#pragma once
// Screen-space UI to draw on top of the 3D view, in window pixels with the
// origin at the bottom-left and +Y up (the engine's screen convention). The
// retained UI (engine/ui) produces these; the renderer paints them in order
// through Dear ImGui's draw lists.
#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class UiFillMethod { None, Horizontal, Vertical, Radial360 };
enum class UiTextAlign { Left, Center, Right };
enum class UiTextVerticalAlign { Top, Middle, Bottom };

struct UiDrawItem {
    enum class Kind { Picture, Text };
    Kind kind = Kind::Picture;
    // Bottom-left, bottom-right, top-right, top-left of the element's own
    // rectangle (rotation and scale already applied).
    std::array<glm::vec2, 4> corners{};
    glm::vec4 colour{1};  // alpha already multiplied by every enclosing group
    // Picture
    std::string picture;  // empty = plain colour
    glm::vec4 uvRect{0, 0, 1, 1};  // x, y, width, height of the picture to show (0,0 = top-left)
    UiFillMethod fill = UiFillMethod::None;
    float fillAmount = 1;
    int fillOrigin = 0;   // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left
    bool fillClockwise = true;
    // Text (drawn inside the axis-aligned box around the corners)
    std::string text;
    float fontSize = 36;  // pixels on screen
    UiTextAlign align = UiTextAlign::Center;
    UiTextVerticalAlign verticalAlign = UiTextVerticalAlign::Middle;
    bool wrap = false;

    // An axis-aligned rectangle turned by degrees (counter-clockwise) about its pivot.
    static UiDrawItem Rect(glm::vec2 min, glm::vec2 max, float rotationDegrees = 0, glm::vec2 pivot = {0.5f, 0.5f});
    bool Contains(glm::vec2 screenPoint) const;
};

using UiDrawList = std::vector<UiDrawItem>;

// Canvas scaling from a reference resolution (1920x1080, landscape) to the
// window: the scale blends matching the width (match 0) and the height
// (match 1) in log space, so layouts keep their proportions at any size.
struct CanvasScale {
    glm::vec2 reference{1920, 1080};
    float match = 0.5f;

    float ScaleFor(glm::vec2 screenSize) const;
    // A point given in reference units from the bottom-left of the canvas.
    glm::vec2 ToScreen(glm::vec2 canvasPoint, glm::vec2 screenSize) const;
    glm::vec2 ToCanvas(glm::vec2 screenPoint, glm::vec2 screenSize) const;
    // The canvas size in reference units for this screen (the canvas fills it).
    glm::vec2 CanvasSize(glm::vec2 screenSize) const;
};

}  // namespace engine
