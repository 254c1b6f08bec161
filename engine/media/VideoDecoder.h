#pragma once
// The video stream of one local file, decoded picture by picture on FFmpeg's libraries. Not
// thread-safe: one thread at a time (the player's worker). No audio is decoded.
//
// Only FFmpeg's "file" protocol is allowed, and only the demuxers of plain video files: a playlist
// or concatenation format could otherwise make a downloaded file open other files or addresses.
#include <atomic>
#include <memory>
#include <string>

#include "engine/media/VideoFrame.h"

namespace engine::media {

class VideoDecoder {
public:
    enum class Result { Frame, End, Error };

    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens a local file. `cancel`, when given, aborts a slow open or read once it reads true.
    static std::unique_ptr<VideoDecoder> Open(const std::string& path, const VideoLimits& limits, std::string& error,
                                              const std::atomic<bool>* cancel = nullptr);

    // Nominal seconds one picture stays on screen (from the stream's frame rate).
    double frameDuration() const;

    // The next picture (its `time` from the stream's start), the end of the stream, or an error.
    // A damaged packet is skipped; a stream that ends without one picture is an error.
    Result Next(VideoFrame& frame, std::string& error);
    // Back to the first picture, for looping.
    bool Rewind(std::string& error);

private:
    struct Impl;
    explicit VideoDecoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::media
