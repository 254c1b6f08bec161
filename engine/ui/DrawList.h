#pragma once
// What a renderer needs to draw the UI, in drawing order (back to front):
// UISystem::BuildDrawList fills it, engine/render paints it as it stands.
// Object pointers stay valid until the end of the frame they were built in;
// items made by other code (texts projected from the 3D scene) leave them null.
#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

struct UIDrawItem {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    const GameObject* object = nullptr;
    const Graphic* graphic = nullptr;

    // Screen pixels, origin bottom-left: bottom-left, top-left, top-right,
    // bottom-right of the element's rectangle (rotation and scale applied).
    std::array<glm::vec2, 4> corners{};
    glm::vec2 size{0};          // the rectangle's size in pixels along its own axes
    float rotationDegrees = 0;  // about the screen normal, counter-clockwise
    // The graphic's colour times its control tint, alpha times every canvas group above.
    glm::vec4 color{1};
    // Clip rectangle from RectMask2D ancestors (screen pixels), when clipped;
    // the renderer draws only what lies inside it.
    bool clipped = false;
    Rect clipRect{};
    int canvasIndex = 0;  // position of the canvas in drawing order

    // Image
    std::string picture;  // empty: a plain rectangle
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // Text
    std::string text;  // UTF-8, characters the font lacks replaced by '?'
    std::string font;
    float fontSize = 0;  // pixels
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    bool wrap = true;
};

using DrawList = std::vector<UIDrawItem>;

// A text placed in the 3D scene.
struct WorldLabelDrawItem {
    const GameObject* object = nullptr;
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    std::string text;
    std::string font;
    float characterSize = 0.1f;  // world units per line
    glm::vec4 color{1};
    TextAnchor alignment = TextAnchor::MiddleCenter;
};

}  // namespace engine::ui
