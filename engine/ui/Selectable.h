#pragma once
// Base of the controls: the interactable switch (also governed by canvas
// groups above), a target graphic tinted for the normal, pressed and
// disabled looks, and the pressed state. The tint follows each frame in the
// UI system's LateUpdate, and at once on a press, a release or disabling.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/ContentFields.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {

struct ColorBlock {
    glm::vec4 normalColor{1};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component, public IPointerEventHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // defaults to the Graphic on the same object
    ColorBlock colors;

    // Own switch, active and enabled, and every canvas group above allows it.
    bool IsInteractable() const;
    void SetInteractable(bool on) { interactable = on; }
    bool pressed() const { return pressed_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // The normal, pressed or disabled tint, given whether the canvas groups above allow use.
    // The UI system calls this once a frame for every enabled control.
    void ApplyTint(bool groupsInteractable);

    bool HandlesPointerEvent(PointerEventKind kind) const override;
    void OnPointerEvent(PointerEventKind kind, PointerEventData& data) override;

protected:
    void UpdateTint();
    bool pressed_ = false;
};

}  // namespace engine::ui
