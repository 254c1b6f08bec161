#pragma once
// On-screen pedals of the vehicle package: hold to press. While held the
// pedal's value rises to 1 at `pressSpeed` per second; released, it falls back
// to 0 at `releaseSpeed`. While pressed or easing off, the value goes to the
// player's inputs every frame; an idle pedal leaves them alone, so the keyboard
// mapping can drive the same inputs. Press/Release act like a touch.
#include <array>
#include <cstdint>
#include <utility>

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine::vehicle {

enum class PedalKind : std::uint8_t { Throttle, Brake, Handbrake };
constexpr std::array<std::pair<const char*, PedalKind>, 3> EnumEntries(PedalKind) {
    return {{{"Throttle", PedalKind::Throttle}, {"Brake", PedalKind::Brake}, {"Handbrake", PedalKind::Handbrake}}};
}

class VehiclePedal : public Component, public ui::IPointerEventHandler {
public:
    PedalKind pedal = PedalKind::Throttle;
    float pressSpeed = 4.0f;  // per second, 0 → 1 in a quarter of a second
    float releaseSpeed = 6.0f;

    void Press() { held_ = true; }
    void Release() { held_ = false; }
    bool held() const { return held_; }
    float value() const { return value_; }

    bool HandlesPointerEvent(ui::PointerEventKind kind) const override;
    void OnPointerEvent(ui::PointerEventKind kind, ui::PointerEventData& data) override;
    void Update() override;
    void OnDisable() override;

private:
    void Write(float v) const;
    bool held_ = false;
    float value_ = 0;
};

}  // namespace engine::vehicle
