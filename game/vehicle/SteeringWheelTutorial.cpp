/*
 * Turns pointer drags around a wheel graphic into a steer value from -1 to 1. A press stores the
 * centre and starting angle, each drag adds the change since the last event, and a release starts
 * a return that Update runs down to zero. Drag and return both end in Apply, which derives the
 * graphic's rotation and the static steeringInput from wheelAngle. Update then copies
 * steeringInput to the truck, so the truck sees a drag at the next Update.
 */
#include "game/vehicle/SteeringWheelTutorial.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "game/vehicle/NewCarUserControl.h"
#include "game/vehicle/UISteeringWheel.h"

namespace game {

float SteeringWheelTutorial::steeringInput = 0;

namespace {
const bool registered = engine::RegisterComponent<SteeringWheelTutorial>("SteeringWheelTutorial")
                            .Field("maxAngle", &SteeringWheelTutorial::maxAngle)
                            .Field("releaseSpeed", &SteeringWheelTutorial::releaseSpeed)
                            .Field("truck", &SteeringWheelTutorial::truck)
                            .Field("wheel", &SteeringWheelTutorial::wheel)
                            .Done();
}

void SteeringWheelTutorial::Awake() {
    if (!wheel) wheel = GetComponent<engine::ui::RectTransform>();
}

bool SteeringWheelTutorial::HandlesPointerEvent(engine::ui::PointerEventKind kind) const {
    using K = engine::ui::PointerEventKind;
    return kind == K::Down || kind == K::Drag || kind == K::Up;
}

void SteeringWheelTutorial::OnPointerEvent(engine::ui::PointerEventKind kind, engine::ui::PointerEventData& data) {
    using K = engine::ui::PointerEventKind;
    if (kind == K::Down) OnPress(data.position);
    if (kind == K::Drag) OnDrag(data.position);
    if (kind == K::Up) OnRelease(data.position);
}

void SteeringWheelTutorial::OnPress(glm::vec2 screenPosition) {
    // The centre is read once per press and stays fixed for the whole drag.
    centerPoint = wheel ? wheel->ScreenPosition() : glm::vec2(transform().position());
    wheelPrevAngle = UISteeringWheel::TouchAngle(screenPosition, centerPoint);
}

void SteeringWheelTutorial::OnDrag(glm::vec2 screenPosition) {
    const float angle = UISteeringWheel::TouchAngle(screenPosition, centerPoint);
    const glm::vec2 d = screenPosition - centerPoint;
    // Compared as squares to avoid a root: a touch 12 pixels across and 16 up gives 144 + 256 =
    // 400 and just counts. Closer in, a tiny movement would swing the angle widely.
    if (glm::dot(d, d) >= kDeadZoneSquared) {
        // The same change of angle counts with opposite signs on the two sides; a touch exactly
        // above or below the centre takes the left-hand rule.
        if (screenPosition.x > centerPoint.x)
            wheelAngle += angle - wheelPrevAngle;
        else
            wheelAngle -= angle - wheelPrevAngle;
        wheelAngle = glm::clamp(wheelAngle, -maxAngle, maxAngle);
    }
    // Stored inside the dead zone as well, so that leaving it does not add the whole swing made
    // there in one jump.
    wheelPrevAngle = angle;
    Apply();
}

void SteeringWheelTutorial::OnRelease(glm::vec2 screenPosition) {
    OnDrag(screenPosition);
    returning_ = true;
}

void SteeringWheelTutorial::Apply() {
    if (wheel) wheel->SetRotation(-wheelAngle);
    // With the default 450, a wheel at 225 degrees gives 0.5. A zero maxAngle gives 0 instead of a
    // division by zero.
    steeringInput = maxAngle != 0 ? wheelAngle / maxAngle : 0;
    inp = steeringInput;
}

void SteeringWheelTutorial::Update() {
    if (returning_) {
        // The return keeps running even if the wheel is grabbed again before it ends.
        const float step = releaseSpeed * world().time().deltaTime;
        // At 350 degrees per second and a 0.02 second frame the step is 7, so 10 goes to 3 and
        // then to 0. Landing on exactly 0 is what lets the test below end the return.
        if (step > std::abs(wheelAngle))
            wheelAngle = 0;
        else
            wheelAngle -= std::copysign(step, wheelAngle);
        Apply();
        if (wheelAngle == 0) returning_ = false;
    }
    if (truck) truck->h = steeringInput;
}

}  // namespace game
