/*
 * Turns the wheel by sending it made-up touch points on a circle around its centre. TurnTowards
 * presses once, then drags the point step by step, and Release ends the drag. The finger's own
 * angle is kept apart from the wheel's, so the wheel can turn further than the finger's arc.
 */
#include "game/autoplay/WheelFinger.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "game/vehicle/UISteeringWheel.h"

namespace game {
namespace {
constexpr float kGripAngle = 90;
constexpr float kMinAngle = 15, kMaxAngle = 165;

glm::vec2 Centre(const UISteeringWheel& wheel) {
    if (const engine::ui::RectTransform* r = wheel.steeringWheelRect.get()) return r->ScreenPosition();
    return wheel.steeringWheelCenter;
}

float Radius(const UISteeringWheel& wheel) {
    float r = 120;
    if (const engine::ui::RectTransform* rect = wheel.steeringWheelRect.get())
        r = std::max(0.35f * std::min(rect->size().x, rect->size().y), 20.0f);
    // Four times the dead zone at least, so the touch stays outside it: a 200 by 300 rect gives
    // 70, but a dead zone of 30 raises that to 120.
    return std::max(r, wheel.steeringWheelCenterDeadZoneRadius * 4);
}

glm::vec2 PointAt(const UISteeringWheel& wheel, float angleFromUp) {
    const float a = glm::radians(angleFromUp);
    return Centre(wheel) + Radius(wheel) * glm::vec2(std::sin(a), std::cos(a));
}
}  // namespace

void WheelFinger::TurnTowards(UISteeringWheel& wheel, float targetAngle, float maxStep) {
    const float limit = wheel.steeringWheelMaximumsteerAngle;
    targetAngle = std::clamp(targetAngle, -limit, limit);
    const float delta = std::clamp(targetAngle - wheel.steeringWheelAngle, -maxStep, maxStep);
    // At 160 degrees a step of 10 would pass 165, so the finger presses again at 90 and drags to
    // 100.
    if (!holding_ || fingerAngle_ + delta < kMinAngle || fingerAngle_ + delta > kMaxAngle) {
        fingerAngle_ = kGripAngle;
        wheel.OnPress(PointAt(wheel, fingerAngle_));
        holding_ = true;
    }
    fingerAngle_ += delta;
    wheel.OnDrag(PointAt(wheel, fingerAngle_));
}

void WheelFinger::Release(UISteeringWheel& wheel) {
    if (!holding_) return;
    wheel.OnEndDrag();
    holding_ = false;
}

}  // namespace game
