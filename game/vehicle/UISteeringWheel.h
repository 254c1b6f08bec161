#pragma once
// The on-screen steering wheel. A touch turns it by the change of the
// touch's angle around the wheel's centre (outside a small dead zone); let
// go, it springs back to the centre. `input` (-1..1, steps of 0.01) is the
// steering command the player's vehicle reads.
//
// The touch handlers are public so that code (the autoplay driver, the
// keyboard layer) can drive the wheel exactly as a finger does.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace game {

class UISteeringWheel : public engine::Component {
public:
    engine::Ref<engine::ui::Image> steeringWheelTexture;
    engine::Ref<engine::GameObject> steeringWheelGameObject;
    engine::Ref<engine::ui::RectTransform> steeringWheelRect;
    engine::Ref<engine::ui::CanvasGroup> steeringWheelCanvasGroup;

    float input = 0;
    float steeringWheelAngle = 0;
    float steeringWheelMaximumsteerAngle = 270;
    float steeringWheelResetPosSpeed = 20;
    float steeringWheelCenterDeadZoneRadius = 5;
    float steeringWheelTempAngle = 0;
    float steeringWheelNewAngle = 0;
    bool steeringWheelPressed = false;
    glm::vec2 steeringWheelCenter{0};
    glm::vec2 steeringWheelTouchPos{0};

    bool isSteeringWheelPressed() const { return steeringWheelPressed; }

    // The touch handlers (screen pixels).
    void OnPress(glm::vec2 screenPosition);
    void OnDrag(glm::vec2 screenPosition);
    void OnEndDrag();

    // Angle in degrees (0..180) between the screen's up and (point - centre).
    static float TouchAngle(glm::vec2 point, glm::vec2 centre);
    // The command for a wheel angle: angle / maximum rounded to 0.01, halves to even.
    static float InputFor(float angle, float maximum);
    // One frame of the wheel's turn for the current touch (the pressed branch).
    void TurnWithTouch();
    // One frame of the return to the centre (the released branch).
    void ReturnToCentre(float dt);

    void Update() override;

private:
    void SetUp();
    bool setUp_ = false;
};

}  // namespace game
