#include "game/autoplay/HitchSteering.h"

#include <algorithm>
#include <cmath>

namespace game {

float HitchSteering::HitchFor(float curvature) const {
    // Steady turn: both parts turn at the same rate, so u sin(hitch) = yaw rate x (L2 - a cos(hitch)).
    // Reversing (u = -speed), a turn to the right of the way it moves needs a negative hitch.
    const float s = std::clamp(-curvature * (trailerLength - hitchAhead), -1.0f, 1.0f);
    return std::clamp(std::asin(s), -maxHitch, maxHitch);
}

float HitchSteering::SteerFor(float hitch, float desiredHitch) const {
    // d(hitch)/ds = -tan(d)/L1 (1 - a cos(hitch)/L2) + sin(hitch)/L2 per metre reversed; ask for
    // d(hitch)/ds = -gain (hitch - desired).
    const float lever = 1.0f - hitchAhead * std::cos(hitch) / trailerLength;
    const float tanSteer =
        tractorWheelbase / std::max(lever, 0.2f) * (std::sin(hitch) / trailerLength + gain * (hitch - desiredHitch));
    return std::atan(tanSteer);
}

}  // namespace game
