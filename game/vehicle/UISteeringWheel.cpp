/*
 * Turns a finger's movement around the wheel picture into a steering command. The pointer handlers
 * just record the press state, the touch position and a starting angle; Update does the turning
 * once per frame. It sets the wheel up when needed, then either follows the touch or springs back,
 * and finally draws the angle and hands the rounded command to PlayerInput. Positive angles are
 * turns to the right.
 */
#include "game/vehicle/UISteeringWheel.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "engine/ui/EventTrigger.h"
#include "engine/vehicle/PlayerInput.h"
#include "game/level/UIFirstTimeUserExperience.h"
#include "game/level/UIManager.h"

namespace game {
namespace {
const bool registered =
    engine::RegisterComponent<UISteeringWheel>("UISteeringWheel")
        .Field("steeringWheelTexture", &UISteeringWheel::steeringWheelTexture)
        .Field("steeringWheelMaximumsteerAngle", &UISteeringWheel::steeringWheelMaximumsteerAngle)
        .Field("steeringWheelResetPosSpeed", &UISteeringWheel::steeringWheelResetPosSpeed)
        .Field("steeringWheelCenterDeadZoneRadius", &UISteeringWheel::steeringWheelCenterDeadZoneRadius)
        .Done();

// In degrees: a wheel closer to the centre than this is left alone by ReturnToCentre.
constexpr float kAtCentre = 1e-3f;
}  // namespace

// The result has no sign: a point 45 degrees to the right of up and one 45 degrees to the left
// both give 45. TurnWithTouch tells the two sides apart by comparing x.
float UISteeringWheel::TouchAngle(glm::vec2 point, glm::vec2 centre) {
    const glm::vec2 d = point - centre;
    const float len = glm::length(d);
    // A touch exactly on the centre has no direction, and the division below would be by zero.
    if (len <= 0) return 0;
    // Rounding can push the quotient slightly past 1, for which acos would return NaN.
    const float c = glm::clamp(d.y / len, -1.0f, 1.0f);  // dot with the screen's up (0, 1)
    return glm::degrees(std::acos(c));
}

// With a maximum of 270, an angle of 90 gives 33.33 before rounding and so a command of 0.33. The
// result stays within -1..1 because TurnWithTouch has already clamped the angle.
float UISteeringWheel::InputFor(float angle, float maximum) {
    if (maximum == 0) return 0;
    // nearbyint uses the current rounding mode, round-half-to-even by default.
    return static_cast<float>(std::nearbyint(static_cast<double>(angle) / maximum * 100.0) / 100.0);
}

void UISteeringWheel::SetUp() {
    engine::ui::Image* picture = steeringWheelTexture.get();
    // With no picture assigned, setUp_ stays false and Update tries again on the next frame.
    if (!picture) return;
    steeringWheelGameObject = &picture->gameObject();
    steeringWheelRect = picture->GetComponent<engine::ui::RectTransform>();
    steeringWheelCanvasGroup = picture->GetComponent<engine::ui::CanvasGroup>();
    if (steeringWheelRect) steeringWheelCenter = steeringWheelRect->ScreenPosition();

    auto* trigger = picture->GetComponent<engine::ui::EventTrigger>();
    if (!trigger) trigger = picture->gameObject().AddComponent<engine::ui::EventTrigger>();
    // The listeners belong to the picture's object and may be called after this component is gone,
    // so each tests the reference first.
    const engine::Ref<UISteeringWheel> self(this);
    trigger->AddListener(engine::ui::PointerEventKind::Down, [self](engine::ui::PointerEventData& e) {
        if (self) self->OnPress(e.position);
    });
    trigger->AddListener(engine::ui::PointerEventKind::Drag, [self](engine::ui::PointerEventData& e) {
        if (self) self->OnDrag(e.position);
    });
    trigger->AddListener(engine::ui::PointerEventKind::EndDrag, [self](engine::ui::PointerEventData&) {
        if (self) self->OnEndDrag();
    });
    // Set after the listeners are added, so they are added once and a press is not handled twice.
    setUp_ = true;
}

void UISteeringWheel::OnPress(glm::vec2 screenPosition) {
    // The centre is taken again at each press: the wheel may have been laid
    // out anew (window size, panel shown) since it was set up.
    if (steeringWheelRect) steeringWheelCenter = steeringWheelRect->ScreenPosition();
    steeringWheelPressed = true;
    steeringWheelTouchPos = screenPosition;
    // This is the baseline for the first drag. Turning is relative to it, so the wheel does not
    // jump to the finger when touched.
    steeringWheelTempAngle = TouchAngle(screenPosition, steeringWheelCenter);
    UIManager::onWheelPressed.Raise();
}

void UISteeringWheel::OnDrag(glm::vec2 screenPosition) { steeringWheelTouchPos = screenPosition; }

void UISteeringWheel::OnEndDrag() { steeringWheelPressed = false; }

// Moving clockwise makes the touch angle grow on the right half and shrink on the left half, hence
// the opposite signs. On the right, 30 to 50 adds 20; on the left, 50 to 30 is a change of -20,
// which is subtracted and also adds 20.
void UISteeringWheel::TurnWithTouch() {
    steeringWheelNewAngle = TouchAngle(steeringWheelTouchPos, steeringWheelCenter);
    // Close to the centre a tiny movement swings the angle widely. The baseline is not updated
    // here, so the next change is measured from the last angle stored before the dead zone.
    if (glm::length(steeringWheelTouchPos - steeringWheelCenter) <= steeringWheelCenterDeadZoneRadius) return;
    const float change = steeringWheelNewAngle - steeringWheelTempAngle;
    if (steeringWheelTouchPos.x > steeringWheelCenter.x)
        steeringWheelAngle += change;
    else
        steeringWheelAngle -= change;
    steeringWheelAngle =
        glm::clamp(steeringWheelAngle, -steeringWheelMaximumsteerAngle, steeringWheelMaximumsteerAngle);
    // The baseline moves on even when the wheel is at its stop, so turning back takes effect at
    // once instead of first undoing the excess.
    steeringWheelTempAngle = steeringWheelNewAngle;
}

void UISteeringWheel::ReturnToCentre(float dt) {
    if (std::abs(steeringWheelAngle) < kAtCentre) return;
    // A remaining angle smaller than the speed value, 20 degrees by default, is dropped in a
    // single frame.
    if (steeringWheelResetPosSpeed > std::abs(steeringWheelAngle)) {
        steeringWheelAngle = 0;
        return;
    }
    // At speed 20 and a frame of 0.02 s the step is 40 degrees, so a wheel at 100 goes to 60, then
    // 20, then 0.
    const float step = steeringWheelResetPosSpeed * 100.0f * dt;
    // A step that reaches or passes the centre ends at 0; otherwise the wheel would swing over to
    // the other side.
    steeringWheelAngle =
        std::abs(steeringWheelAngle) <= step ? 0 : steeringWheelAngle - std::copysign(step, steeringWheelAngle);
}

void UISteeringWheel::Update() {
    if (!setUp_) SetUp();
    const bool wheelMode = engine::vehicle::PlayerInput::IsSteeringWheel();
    // In another control mode the wheel is hidden, and the return comes before the command is
    // written, so PlayerInput keeps whatever that mode gave it.
    if (!steeringWheelRect || !steeringWheelCanvasGroup || !wheelMode) {
        if (steeringWheelGameObject) steeringWheelGameObject->SetActive(false);
        return;
    }
    if (steeringWheelGameObject && !steeringWheelGameObject->activeSelf()) steeringWheelGameObject->SetActive(true);

    if (steeringWheelPressed) {
        engine::SettingsStore& store = engine::Settings::Get();
        // The first use of the wheel ends the tutorial. The key is stored only when the tutorial
        // object exists to be hidden, and later presses find it set to 1.
        if (store.GetInt(UIFirstTimeUserExperience::kFirstPlayKey, 0) != 1 && UIFirstTimeUserExperience::instance) {
            store.SetInt(UIFirstTimeUserExperience::kFirstPlayKey, 1);
            UIFirstTimeUserExperience::instance->HideTutorial();
        }
        TurnWithTouch();
    } else {
        ReturnToCentre(world().time().deltaTime);
    }

    steeringWheelRect->SetRotation(-steeringWheelAngle);
    input = InputFor(steeringWheelAngle, steeringWheelMaximumsteerAngle);
    engine::vehicle::PlayerInput::SetSteeringWheelInput(input);
}

}  // namespace game
