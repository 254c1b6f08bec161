#pragma once
// The root of a screen-space UI. Its rectangle covers the screen in canvas
// units: the reference resolution (1920x1080, landscape) scaled to the
// screen as CanvasScale.h describes. Canvases draw in
// order of sortingOrder, then of creation; a canvas below another canvas is
// part of that canvas's tree.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class Canvas : public Component {
public:
    glm::vec2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f;  // 0 = match width, 1 = match height
    int sortingOrder = 0;

    // Canvas units to pixels for a screen size (CanvasScale with this canvas's settings).
    float ScaleFactorFor(glm::vec2 screenSize) const;
    float scaleFactor() const { return scaleFactor_; }
    // The canvas's own rectangle (canvas units, origin at its centre).
    const Rect& rect() const { return rect_; }
    // Places the canvas over the screen; the layout pass calls this.
    void Fit(glm::vec2 screenSize);

    void OnEnable() override;
    void OnDisable() override;

private:
    float scaleFactor_ = 1;
    Rect rect_{{-960, -540}, {1920, 1080}};
};

// Alpha, interactivity and raycast blocking for a whole subtree; nested
// groups multiply alpha and AND the switches, unless ignoreParentGroups.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// What the canvas groups above (and on) an object allow.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupStateOf(const GameObject& object);

}  // namespace engine::ui
