#pragma once
// The steering wheel of prototype vehicles: turned by the change of the
// touch's angle around its centre (outside 20 pixels), back to the centre at
// releaseSpeed once let go; feeds the prototype's steer value.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace game {

class NewCarUserControl;

class SteeringWheelTutorial : public engine::Component, public engine::ui::IPointerEventHandler {
public:
    static float steeringInput;

    float maxAngle = 450;
    float releaseSpeed = 350;  // degrees per second
    engine::Ref<NewCarUserControl> truck;
    engine::Ref<engine::ui::RectTransform> wheel;
    float wheelAngle = 0;
    float wheelPrevAngle = 0;
    glm::vec2 centerPoint{0};
    float inp = 0;

    static constexpr float kDeadZoneSquared = 400;  // 20 pixels

    void OnPress(glm::vec2 screenPosition);
    void OnDrag(glm::vec2 screenPosition);
    void OnRelease(glm::vec2 screenPosition);
    bool returning() const { return returning_; }

    void Awake() override;
    void Update() override;
    bool HandlesPointerEvent(engine::ui::PointerEventKind kind) const override;
    void OnPointerEvent(engine::ui::PointerEventKind kind, engine::ui::PointerEventData& data) override;

private:
    void Apply();
    bool returning_ = false;
};

}  // namespace game
