/*
 * Routes pointer clicks, calls from code and the "Press" action through Press, which invokes
 * onClick only while the button is interactable.
 */
#include "engine/ui/Button.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace engine::ui {

void Button::Awake() {
    Selectable::Awake();
    // Content actions become onClick listeners once, here; later changes to clickActions aren't
    // picked up.
    for (const ComponentAction& a : clickActions) onClick.AddAction(a, &gameObject());
}

bool Button::Press() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

bool Button::HandlesPointerEvent(PointerEventKind kind) const {
    return kind == PointerEventKind::Click || Selectable::HandlesPointerEvent(kind);
}

void Button::OnPointerEvent(PointerEventKind kind, PointerEventData& data) {
    // Clicks end here, interactable or not; other kinds go to Selectable.
    if (kind == PointerEventKind::Click) {
        Press();
        return;
    }
    Selectable::OnPointerEvent(kind, data);
}

namespace {
const bool registered =
    RegisterComponent<Button>("Button").Inherits<Selectable>().Field("onClick", &Button::clickActions).Done() &&
    RegisterActionFn<Button>("Press", [](Button& b) { b.Press(); });
}  // namespace

}  // namespace engine::ui
