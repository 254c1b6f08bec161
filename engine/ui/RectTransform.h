#pragma once
// The layout of a UI element inside its parent's rectangle.
//
// Anchors (fractions of the parent's rectangle), the pivot (a fraction of the
// element's own rectangle), the anchored position (pivot offset from the
// anchor reference point) and the size delta (size beyond the anchors' span)
// live here. Rotation and scale are the object's engine Transform: its local
// rotation about Z (positive turns counter-clockwise on screen) and its local
// scale. The layout pass writes the pivot's position into the Transform's
// local X and Y, so Transform::position() of a UI element reads its pivot in
// screen pixels (origin bottom-left), as long as the canvas is a root object.
//
// The element's rectangle is in its own local space, with the pivot at the
// origin. Screen geometry (corners, hit tests) comes from the latest layout
// pass (UISystem::Refresh, run every frame before Update and after the
// animations, and before every draw list or raycast).
#include <array>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class Canvas;

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0};
    glm::vec2 sizeDelta{100, 100};

    // ---- layout results
    const Rect& rect() const { return rect_; }
    glm::vec2 size() const { return rect_.size; }
    // Where the pivot sits in the parent's local space, for a parent rectangle.
    glm::vec2 PivotInParent(const Rect& parentRect) const;
    Rect RectFor(const Rect& parentRect) const;
    // Sets rect and the Transform's local X/Y from the parent's rectangle.
    void ApplyLayout(const Rect& parentRect);
    const Rect& parentRect() const { return parentRect_; }

    // ---- screen geometry (from the latest layout pass)
    const glm::mat4& screenMatrix() const { return screenMatrix_; }
    void SetScreenMatrix(const glm::mat4& m) { screenMatrix_ = m; }
    // For a canvas root: its rectangle and matrix are the canvas's own.
    void SetComputed(const Rect& r, const glm::mat4& m) { rect_ = r, screenMatrix_ = m; }
    // Bottom-left, top-left, top-right, bottom-right, in screen pixels.
    std::array<glm::vec2, 4> ScreenCorners() const;
    glm::vec2 ScreenPosition() const;  // the pivot
    glm::vec2 ScreenToLocal(glm::vec2 screenPoint) const;
    glm::vec2 LocalToScreen(glm::vec2 localPoint) const;
    bool ContainsScreenPoint(glm::vec2 screenPoint) const;
    // Moves the anchored position so the pivot lands on a screen point.
    void SetScreenPosition(glm::vec2 screenPoint);
    // Screen-space axis-aligned bounds of the corners.
    Rect ScreenBounds() const;

    // ---- rotation and scale (the Transform's), for convenience
    float rotation() const;  // degrees about Z
    void SetRotation(float degrees);
    glm::vec2 scale() const;
    void SetScale(glm::vec2 s);

    // Sets the size along an axis (0 = x, 1 = y) keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Stretches over the whole parent.
    void Stretch();

    Canvas* canvas() const { return canvas_; }
    void SetCanvas(Canvas* c) { canvas_ = c; }

private:
    Rect rect_{{-50, -50}, {100, 100}};
    Rect parentRect_{};
    glm::mat4 screenMatrix_{1.0f};
    Canvas* canvas_ = nullptr;
};

// The local matrix of a Transform (translation, rotation, scale).
glm::mat4 LocalMatrix(const Transform& t);

}  // namespace engine::ui
