/*
 * Resamples a loop by stepping a fractional read position, which lives on between calls so that
 * consecutive buffers join up.
 */
#include "engine/fx/PitchedLoop.h"

#include <algorithm>
#include <cmath>

namespace engine {

void PitchedLoop::Render(std::span<const float> loop, double pitch, std::span<float> out) {
    const size_t n = loop.size();
    if (n == 0 || !(pitch > 0)) {
        std::fill(out.begin(), out.end(), 0.0f);
        return;
    }
    const auto length = static_cast<double>(n);
    for (float& sample : out) {
        const auto k = static_cast<size_t>(position_);
        const auto frac = static_cast<float>(position_ - static_cast<double>(k));
        // After the last sample the neighbour is the first one.
        const float a = loop[k], b = loop[k + 1 < n ? k + 1 : 0];
        sample = a + (b - a) * frac;
        position_ += pitch;
        // fmod also handles steps longer than the loop: at length 4, 9.5 becomes 1.5.
        if (position_ >= length) position_ = std::fmod(position_, length);
    }
}

}  // namespace engine
