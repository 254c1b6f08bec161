#pragma once
// Rounding to the nearest integer with exact halves going to the even
// neighbour (2.5 -> 2, 3.5 -> 4), whatever the floating-point environment's
// rounding mode. Scores, the timer's seconds and coin amounts round this way.
#include <cmath>

namespace game {

inline double RoundHalfToEven(double value) {
    const double nearest = std::round(value);  // halves away from zero
    if (std::abs(value - std::trunc(value)) != 0.5) return nearest;
    return 2.0 * std::round(value / 2.0);
}

}  // namespace game
