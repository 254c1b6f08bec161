/*
 * Shows and hides the warning panel and keeps its sign pulsing in between. The bay reaches it
 * through the static instance set in Awake, and the two registered actions give the same entry
 * points by name. ShowWarning starts an endless scale tween from the rest scale of 0.9, and
 * HideWrning or OnDestroy ends it.
 */
#include "game/vehicle/UIReverseParkingOnlyWarining.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/fx/Tweens.h"
#include "engine/ui/ComponentAction.h"

namespace game {

engine::Ref<UIReverseParkingOnlyWarining> UIReverseParkingOnlyWarining::instance;

namespace {
const bool registered = engine::RegisterComponent<UIReverseParkingOnlyWarining>("UIReverseParkingOnlyWarining")
                            .Field("panel", &UIReverseParkingOnlyWarining::panel)
                            .Field("warningSign", &UIReverseParkingOnlyWarining::warningSign)
                            .Done();
const bool actions =
    engine::ui::RegisterAction<UIReverseParkingOnlyWarining>("ShowWarning",
                                                             &UIReverseParkingOnlyWarining::ShowWarning) &&
    engine::ui::RegisterAction<UIReverseParkingOnlyWarining>("HideWrning", &UIReverseParkingOnlyWarining::HideWrning);
}  // namespace

void UIReverseParkingOnlyWarining::Awake() {
    instance = this;
    if (panel) panel->SetActive(false);
}

// The tween loops without end, so it has to be killed here or it would outlive the component.
void UIReverseParkingOnlyWarining::OnDestroy() { punch_.Kill(); }

void UIReverseParkingOnlyWarining::ResetSign() {
    if (warningSign) warningSign->transform().SetLocalScale(glm::vec3(kRestScale));
}

void UIReverseParkingOnlyWarining::ShowWarning() {
    // WinTrigger calls this on every contact step, so an already visible panel means the pulse is
    // running and must not be restarted.
    if (panel && panel->activeSelf()) return;
    ResetSign();
    if (panel) panel->SetActive(true);
    if (!warningSign) return;
    punch_.Kill();
    // The callback holds its own reference to the sign instead of this component, and tests it
    // before use because the sign may be gone by then.
    const engine::Ref<engine::GameObject> sign = warningSign;
    punch_ = engine::Tweens::PunchScale(warningSign->transform(), glm::vec3(kPunch), kPunchSeconds, 1, 0)
                 .SetLoops(-1, engine::LoopType::Restart)
                 .OnStepComplete([sign] {
                     if (sign) sign->transform().SetLocalScale(glm::vec3(kRestScale));
                 });
}

void UIReverseParkingOnlyWarining::HideWrning() {
    if (panel) panel->SetActive(false);
    ResetSign();
    punch_.Kill();
}

}  // namespace game
