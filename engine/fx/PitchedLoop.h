#pragma once
// Plays a looping clip at a pitch that may change while it plays (an engine
// rising with its revs): reads the loop at `pitch` samples per output sample,
// interpolating between neighbours and wrapping at the end, so the pitch can
// move every buffer without a click and the seam sounds like any other spot.
#include <cstddef>
#include <span>

namespace engine {

class PitchedLoop {
public:
    // Fills `out` from `loop` (one channel) and advances the read position.
    // A pitch at or below 0 gives silence and keeps the position.
    void Render(std::span<const float> loop, double pitch, std::span<float> out);
    double position() const { return position_; }

private:
    double position_ = 0;
};

}  // namespace engine
