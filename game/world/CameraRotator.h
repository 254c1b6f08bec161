#pragma once
// The end-of-run orbit: sits on the level's "CamPos" holder, which the camera
// is attached to when a run ends. Once enabled it waits waitTime seconds, then
// turns the holder (and so the camera around the end point) by speed degrees
// per second.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

class CameraRotator : public engine::Component {
public:
    float speed = 2;     // degrees per second
    float waitTime = 1;  // seconds before turning starts
    bool shouldRotate = false;
    bool rotateY = true;  // true: about the holder's vertical axis; false: about its x axis

    void Start() override;
    void Update() override;

private:
    engine::Routine WaitThenRotate();
};

}  // namespace game
