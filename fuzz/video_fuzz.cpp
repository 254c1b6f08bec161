// A video file as the game downloaded it, read by the media decoder (engine/media/VideoDecoder.h).
//
// Whatever the bytes, the decoder answers pictures, an end or an error, and stops: every picture
// is within the size limits, its pixels fill exactly width x height x 4 bytes, and its time moves
// forward. A file rewound after its pictures decodes again under the same rules.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/media/VideoDecoder.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Bigger inputs teach libFuzzer nothing more and slow every run down.
constexpr std::size_t kMaxInput = 64 * 1024;
constexpr int kMaxPictures = 24;
constexpr engine::media::VideoLimits kLimits{256, 256};

fuzz::ScratchFolder& Scratch() {
    static fuzz::ScratchFolder folder;
    return folder;
}

void CheckPicture(const engine::media::VideoFrame& frame) {
    fuzz::Check(
        frame.width > 0 && frame.height > 0 && frame.width <= kLimits.maxWidth && frame.height <= kLimits.maxHeight,
        "a picture keeps the size limits");
    fuzz::Check(frame.rgba.size() == static_cast<std::size_t>(frame.width) * frame.height * 4,
                "a picture's pixels fill its size");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) return 0;
    const auto path = Scratch().path() / "input.video";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::string error;
    auto decoder = engine::media::VideoDecoder::Open(path.string(), kLimits, error);
    if (!decoder) {
        fuzz::Check(!error.empty(), "a refused file has a reason");
        return 0;
    }
    using Result = engine::media::VideoDecoder::Result;
    engine::media::VideoFrame frame;
    int pictures = 0;
    double last = -1;
    for (; pictures < kMaxPictures; ++pictures) {
        const Result result = decoder->Next(frame, error);
        if (result != Result::Frame) {
            fuzz::Check(result == Result::End || !error.empty(), "a failure has a reason");
            break;
        }
        CheckPicture(frame);
        fuzz::Check(frame.time >= 0 && frame.time > last, "picture times move forward");
        last = frame.time;
    }
    if (pictures > 0 && decoder->Rewind(error)) {
        if (decoder->Next(frame, error) == Result::Frame) CheckPicture(frame);
    }
    return 0;
}
