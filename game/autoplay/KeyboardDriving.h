#pragma once
// Desktop keyboard play: the steering axis turns the on-screen wheel with a
// virtual finger (let go, it springs back as for a touch), the gear key taps
// the gear selector, and the pedal axes press the pedals. It only acts on
// what the keyboard changes, so touches and the autoplay driver are left alone.
#include "engine/core/Component.h"
#include "game/autoplay/WheelFinger.h"

namespace game {

class KeyboardDriving : public engine::Component {
public:
    float wheelSpeed = 540;  // degrees per second the wheel turns while a steering key is held

    void Update() override;
    void OnDisable() override;

private:
    WheelFinger finger_;
    float throttle_ = 0, brake_ = 0;
};

}  // namespace game
