/*
 * Turns taps and slider moves into gear shifts. Drive and Reverse set the buttons, move the slider
 * and raise the notice, but the gearbox itself is shifted only in ChangeGear, which the slider's
 * change listener calls. The slider's value is thus what decides the gear, and without a slider a
 * tap only gives feedback and the notice.
 */
#include "game/vehicle/UIGearSelector.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/ComponentAction.h"
#include "engine/vehicle/PlayerVehicle.h"
#include "engine/vehicle/VehicleController.h"
#include "game/world/C_HapticTouch.h"
#include "game/world/SFXManager.h"

namespace game {

engine::Ref<UIGearSelector> UIGearSelector::gearButton;
engine::Notification<std::string> UIGearSelector::OnGearShifted;

namespace {
const bool registered = engine::RegisterComponent<UIGearSelector>("UIGearSelector")
                            .Field("_buttonType", &UIGearSelector::_buttonType)
                            .Field("gearSlider", &UIGearSelector::gearSlider)
                            .Field("dButton", &UIGearSelector::dButton)
                            .Field("rButton", &UIGearSelector::rButton)
                            .Done();
const bool actions = engine::ui::RegisterAction<UIGearSelector>("Drive", &UIGearSelector::Drive) &&
                     engine::ui::RegisterAction<UIGearSelector>("Reverse", &UIGearSelector::Reverse) &&
                     engine::ui::RegisterAction<UIGearSelector>("ChangeGear", &UIGearSelector::ChangeGear);
}  // namespace

// Only the very bottom is drive: 0.3 gives ceil(0.6) = 1, neutral, and 0.6 gives ceil(1.2) = 2,
// reverse.
int UIGearSelector::GearDirectionFor(float sliderValue) { return static_cast<int>(std::ceil(sliderValue * 2.0f)); }

void UIGearSelector::SetShown(const engine::Ref<engine::ui::Button>& button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}

// A control of another type returns before it registers, so it neither replaces gearButton nor
// listens to anything.
void UIGearSelector::Start() {
    if (_buttonType != GearButtonType::Gear) return;
    gearButton = this;
    if (!gearSlider) gearSlider = GetComponentInChildren<engine::ui::Slider>(true);
    // The listeners hold this reference and test it on each call, in case a slider or button
    // outlives the component.
    const engine::Ref<UIGearSelector> self(this);
    if (gearSlider)
        gearSlider->onValueChanged.AddListener([self](float) {
            if (self) self->ChangeGear();
        });
    else
        engine::Log::Warning("UIGearSelector: no slider below the gear control");
    // The handlers are crossed because the visible button shows the current gear: tapping the
    // drive button asks for reverse, and the other way round.
    if (dButton)
        dButton->onClick.AddListener([self] {
            if (self) self->Reverse();
        });
    if (rButton)
        rButton->onClick.AddListener([self] {
            if (self) self->Drive();
        });
}

bool UIGearSelector::HandlesPointerEvent(engine::ui::PointerEventKind kind) const {
    return kind == engine::ui::PointerEventKind::Down && _buttonType == GearButtonType::Gear;
}

void UIGearSelector::OnPointerEvent(engine::ui::PointerEventKind kind, engine::ui::PointerEventData&) {
    if (kind != engine::ui::PointerEventKind::Down) return;
    // The same crossing as for the buttons: a press on the object tagged "Fwd" asks for reverse.
    if (gameObject().CompareTag("Fwd")) {
        Reverse();
    } else {
        engine::Log::Info("I am here");
        Drive();
    }
}

void UIGearSelector::Reverse() {
    C_HapticTouch::RigidVibration();
    SetShown(rButton, true);
    SetShown(dButton, false);
    // Set before the notice goes out, so the slider already stands at reverse when listeners hear
    // "R".
    if (gearSlider) gearSlider->SetValue(1);
    playGearAudio();
    OnGearShifted.Raise("R");
}

void UIGearSelector::Drive() {
    C_HapticTouch::RigidVibration();
    SetShown(dButton, true);
    SetShown(rButton, false);
    if (gearSlider) gearSlider->SetValue(0);
    OnGearShifted.Raise("F");
    playGearAudio();
}

void UIGearSelector::playGearAudio() {
    if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlayAudio(sfx->gearUpDownAudio);
}

void UIGearSelector::ChangeGear() {
    engine::vehicle::VehicleController* vehicle = engine::vehicle::PlayerVehicle::Active();
    // An early return keeps the old gearDirection, which TruckSpeedHandler reads each frame.
    if (!vehicle || !gearSlider) return;
    gearDirection = GearDirectionFor(gearSlider->value());
    vehicle->SetSemiAutomaticGear();
    if (!vehicle->gameObject().activeSelf()) vehicle->gameObject().SetActive(true);
    // Slider 1 gives direction 2 and gear -1; slider 0 gives direction 0 and gear 0, the first
    // forward gear. Both clear neutral, since an earlier stop in the middle may have set it.
    // Neutral itself requests no gear.
    switch (gearDirection) {
        case 2:
            vehicle->StartChangeGear(-1);
            vehicle->SetNeutral(false);
            break;
        case 1:
            vehicle->SetNeutral(true);
            break;
        default:
            vehicle->StartChangeGear(0);
            vehicle->SetNeutral(false);
            break;
    }
}

}  // namespace game
