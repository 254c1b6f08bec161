#pragma once
// What a screenshot of a finished-looking world must show, measured on its pixels.
#include "RenderDemoRun.h"

namespace render_test {

// The share of the frame (0..1) covered by the largest run of flat, equally coloured
// 16x16 blocks joined edge to edge, sky excluded: an empty plane or a bare wall shows
// up as one large flat run, a textured, furnished world as many small ones.
double LargestFlatArea(const Image& image);

// Light caption pixels ringed by a dark outline within `reach` pixels, in the region
// x0..x1, y0..y1 (fractions of the frame, y from the top).
size_t OutlinedCaptionPixels(const Image& image, double x0, double y0, double x1, double y1, int reach = 3);

// Distinct colours (quantised to 6 bits a channel) in the lower half of the frame, where the ground is.
size_t GroundColours(const Image& image);

}  // namespace render_test
