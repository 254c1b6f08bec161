#include "engine/vehicle/VehiclePedals.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/vehicle/PlayerInput.h"

namespace engine::vehicle {

static const bool registered = RegisterComponent<VehiclePedal>("VehiclePedal")
                                   .Field("pedal", &VehiclePedal::pedal)
                                   .Field("pressSpeed", &VehiclePedal::pressSpeed)
                                   .Field("releaseSpeed", &VehiclePedal::releaseSpeed)
                                   .Done();

bool VehiclePedal::HandlesPointerEvent(ui::PointerEventKind kind) const {
    return kind == ui::PointerEventKind::Down || kind == ui::PointerEventKind::Up;
}

void VehiclePedal::OnPointerEvent(ui::PointerEventKind kind, ui::PointerEventData&) {
    held_ = kind == ui::PointerEventKind::Down;
}

void VehiclePedal::Update() {
    // Unscaled: pedals answer the finger even while the game is slowed down.
    const float dt = Time::unscaledDeltaTime();
    const float before = value_;
    value_ = held_ ? std::min(1.0f, value_ + pressSpeed * dt) : std::max(0.0f, value_ - releaseSpeed * dt);
    // An idle pedal leaves the input alone, so other controls (keys) can drive it.
    if (held_ || value_ != before) Write(value_);
}

void VehiclePedal::OnDisable() {
    // A hidden pedal must not stay pressed.
    const bool wasPressing = held_ || value_ > 0;
    held_ = false;
    value_ = 0;
    if (wasPressing) Write(0);
}

void VehiclePedal::Write(float v) const {
    switch (pedal) {
        case PedalKind::Throttle:
            PlayerInput::SetThrottle(v);
            break;
        case PedalKind::Brake:
            PlayerInput::SetBrake(v);
            break;
        case PedalKind::Handbrake:
            PlayerInput::SetHandbrake(v);
            break;
    }
}

}  // namespace engine::vehicle
