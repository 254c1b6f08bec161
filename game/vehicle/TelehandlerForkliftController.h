#pragma once
// The telehandler prototype's boom, each physics step with keys held:
// Page Up / Page Down raise and lower the boom (the carriage tilting the other
// way by as much as the boom turned, so the forks stay level; lowering never
// tilts it below level), Home / End tilt the carriage, L / K run the
// telescopic section out and in. The carriage's pitch is kept here and
// written to it after each step.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class TelehandlerForkliftController : public engine::Component {
public:
    struct Keys {
        bool boomUp = false, boomDown = false;  // Page Up, Page Down
        bool tiltDown = false, tiltUp = false;  // Home, End
        bool extend = false, retract = false;   // L, K
    };

    engine::Ref<engine::GameObject> Arrow1;   // the boom
    engine::Ref<engine::GameObject> Arrow2;   // the telescopic section
    engine::Ref<engine::GameObject> detail1;  // the fork carriage
    float maxAngleArr = -45, minAngleArr = 0;
    float maxAngleDet = 60, minAngleDet = -30;
    glm::vec3 startRotDet{0};
    glm::quat startRotArr{1, 0, 0, 0};
    bool startRotDetailBool = true;
    float ArrowSpeed = 15;         // degrees per second
    float Arrow2SpeedForward = 1;  // units per second
    float DetailSpeed = 15;        // kept for the content; nothing reads it
    glm::vec3 forwardPos{0}, rearPos{0};

    void Step(float dt, const Keys& keys);

    void Awake() override;
    void FixedUpdate() override;

private:
    // Turns the boom towards `pitch` by at most maxDegrees; returns the degrees it turned.
    float TurnBoom(float pitch, float maxDegrees);
    bool unboundLogged_ = false;
};

}  // namespace game
