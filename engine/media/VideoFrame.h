#pragma once
// One decoded picture, as the player hands it out: tightly packed RGBA rows, top row first.
#include <cstdint>
#include <vector>

namespace engine::media {

struct VideoFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
    double time = 0;                 // seconds since the start of playback (loops included)
    int loop = 0;                    // how many times playback wrapped before this frame
};

// What a decoder accepts; a file beyond them is refused with an error rather than decoded.
struct VideoLimits {
    int maxWidth = 2048;
    int maxHeight = 2048;
};

}  // namespace engine::media
