/*
 * Keeps a graphic's tint in step with a control's state, where disabled wins over pressed and
 * pressed over normal. Enabling and disabling add the control to and remove it from the UISystem,
 * pointer events drive pressed_, and UpdateTint looks up the group state before handing it to
 * ApplyTint.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ComponentAction.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && GroupStateOf(gameObject()).interactable;
}

void Selectable::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
    // A graphic that is already assigned wins. If none is found either, ApplyTint does nothing.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::UpdateTint() { ApplyTint(GroupStateOf(gameObject()).interactable); }

void Selectable::ApplyTint(bool groupsInteractable) {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    if (!(interactable && isActiveAndEnabled() && groupsInteractable))
        g->tint = colors.disabledColor;
    else if (pressed_)
        g->tint = colors.pressedColor;
    else
        g->tint = colors.normalColor;
}

void Selectable::OnEnable() { UISystem::Of(world()).AddSelectable(this); }

void Selectable::OnDisable() {
    // Unlike OnEnable, this copes with a world that has no UISystem.
    if (UISystem* ui = world().GetSystem<UISystem>()) ui->RemoveSelectable(this);
    // Otherwise a control disabled during a press would still count as pressed once enabled again.
    pressed_ = false;
    UpdateTint();
}

bool Selectable::HandlesPointerEvent(PointerEventKind kind) const {
    return kind == PointerEventKind::Down || kind == PointerEventKind::Up;
}

void Selectable::OnPointerEvent(PointerEventKind kind, PointerEventData&) {
    // A press on a non-interactable control is not remembered, so enabling interaction mid-press
    // does not show the pressed colour.
    if (kind == PointerEventKind::Down) pressed_ = IsInteractable();
    if (kind == PointerEventKind::Up) pressed_ = false;
    UpdateTint();
}

namespace {
// The && chain registers ColorBlock first, and a false result skips the registrations after it.
const bool registered = RegisterStruct<ColorBlock>("ColorBlock")
                            .Field("normalColor", &ColorBlock::normalColor)
                            .Field("pressedColor", &ColorBlock::pressedColor)
                            .Field("disabledColor", &ColorBlock::disabledColor)
                            .Done() &&
                        RegisterComponent<Selectable>("Selectable")
                            .Field("interactable", &Selectable::interactable)
                            .Field("targetGraphic", &Selectable::targetGraphic)
                            .Field("colors", &Selectable::colors)
                            .Done() &&
                        RegisterAction<Selectable>("SetInteractable", &Selectable::SetInteractable);
}  // namespace

}  // namespace engine::ui
