#pragma once
// A virtual finger on the on-screen steering wheel: turns it towards an angle
// through the wheel's own touch handlers (press, drag, end of drag), exactly
// as a player's finger does. It stays on the right half of the wheel and
// takes a fresh grip when it would leave it.
namespace game {

class UISteeringWheel;

class WheelFinger {
public:
    // Moves the finger so that the wheel turns towards `targetAngle` (degrees,
    // positive clockwise) by at most `maxStep` degrees.
    void TurnTowards(UISteeringWheel& wheel, float targetAngle, float maxStep = 30);
    // Lets go: the wheel springs back to the centre by itself.
    void Release(UISteeringWheel& wheel);
    bool holding() const { return holding_; }

private:
    bool holding_ = false;
    float fingerAngle_ = 90;  // the touch's angle from the wheel's up, on its right half
};

}  // namespace game
