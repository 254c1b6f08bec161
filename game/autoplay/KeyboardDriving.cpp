/*
 * Polls the keyboard axes each Update and passes them on: steering through a WheelFinger on the
 * on-screen wheel, pedals through PlayerInput, the gear key through the gear selector. The pedal
 * values last sent are kept, so a pedal is sent only when its axis changes.
 */
#include "game/autoplay/KeyboardDriving.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "engine/input/KeyboardControls.h"
#include "engine/vehicle/PlayerInput.h"
#include "game/vehicle/UIGearSelector.h"
#include "game/vehicle/UISteeringWheel.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<KeyboardDriving>("KeyboardDriving")
                            .Field("wheelSpeed", &KeyboardDriving::wheelSpeed)
                            .Done();
}

void KeyboardDriving::Update() {
    using engine::KeyboardControls;
    const float steer = KeyboardControls::GetAxis(engine::DrivingAxis::Steer);
    // The wheel is looked up only while the keyboard steers (the scene search is not free every frame).
    UISteeringWheel* wheel =
        steer != 0 || finger_.holding() ? world().FindObjectOfType<UISteeringWheel>(true) : nullptr;
    // A finger still holding after the key is let go keeps the lookup alive, so the release below
    // gets its wheel.
    if (wheel) {
        if (steer != 0) {
            const float step = wheelSpeed * world().time().deltaTime;
            // Target and limit both come from this frame's step, which makes the turn independent
            // of frame rate: 540 degrees per second over 0.02 s is 10.8 degrees.
            finger_.TurnTowards(*wheel, wheel->steeringWheelAngle + steer * step, step);
        } else {
            finger_.Release(*wheel);
        }
    }

    const float throttle = KeyboardControls::GetAxis(engine::DrivingAxis::Throttle);
    const float brake = KeyboardControls::GetAxis(engine::DrivingAxis::Brake);
    if (throttle != throttle_) engine::vehicle::PlayerInput::SetThrottle(throttle_ = throttle);
    if (brake != brake_) engine::vehicle::PlayerInput::SetBrake(brake_ = brake);

    if (KeyboardControls::GetButtonDown(engine::DrivingButton::Gear))
        if (UIGearSelector* selector = UIGearSelector::gearButton.get()) {
            // The visible button: drive shows "D" (a tap shifts to reverse), reverse shows "R".
            if (selector->gearDirection == 0)
                selector->Reverse();
            else
                selector->Drive();
        }
}

void KeyboardDriving::OnDisable() {
    // The release in Update needs another Update, so the finger lets go here too.
    if (UISteeringWheel* wheel = world().FindObjectOfType<UISteeringWheel>(true)) finger_.Release(*wheel);
}

}  // namespace game
