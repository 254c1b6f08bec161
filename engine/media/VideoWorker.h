#pragma once
// Internal: decodes one file on a thread of its own into a short queue of pictures, ahead of the
// main thread's clock. The queue is bounded, so a player whose pictures nobody takes costs a few
// pictures of memory and no decoding; destroying the worker stops and joins it at once.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/media/VideoFrame.h"

namespace engine::media {

class VideoWorker {
public:
    enum class Status { Running, Ended, Failed };

    VideoWorker(std::string path, VideoLimits limits, bool loop);
    ~VideoWorker();
    VideoWorker(const VideoWorker&) = delete;
    VideoWorker& operator=(const VideoWorker&) = delete;

    void SetLoop(bool loop) { loop_.store(loop); }

    struct Taken {
        std::optional<VideoFrame> frame;  // the latest picture due by `clock`, older ones dropped
        bool anyQueued = false;           // a picture is waiting (due or not)
        double firstQueuedTime = 0;       // the time of the first waiting picture
        Status status = Status::Running;
        std::string error;
        double endTime = 0;  // once ended: when the last picture's time on screen is over
    };
    // Main thread: takes what is due by `clock` and reports the worker's state.
    Taken Take(double clock);

private:
    void Run();
    bool Push(VideoFrame frame);  // false once stopping

    static constexpr std::size_t kQueued = 3;

    std::string path_;
    VideoLimits limits_;
    std::atomic<bool> loop_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable roomOrStop_;
    std::deque<VideoFrame> queue_;
    Status status_ = Status::Running;
    std::string error_;
    double endTime_ = 0;
    std::thread thread_;  // last: starts once everything above exists
};

}  // namespace engine::media
