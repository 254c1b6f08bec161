/*
 * Decodes on its own thread into a queue that the main thread empties by clock. Run stamps each
 * picture with a time that keeps rising across loops, Push sleeps while the queue is full, and
 * Take makes room and wakes it. The mutex guards the queue and the final status, which can be set
 * while pictures still wait.
 */
#include "engine/media/VideoWorker.h"

#include <utility>

#include "engine/media/VideoDecoder.h"

namespace engine::media {

VideoWorker::VideoWorker(std::string path, VideoLimits limits, bool loop)
    : path_(std::move(path)), limits_(limits), loop_(loop), thread_([this] { Run(); }) {}

VideoWorker::~VideoWorker() {
    {
        // Set under the lock, or Push could check the flag, miss the notification and sleep on
        // while the join waits for it.
        std::lock_guard lock(mutex_);
        stop_.store(true);
    }
    roomOrStop_.notify_all();
    thread_.join();
}

bool VideoWorker::Push(VideoFrame frame) {
    std::unique_lock lock(mutex_);
    roomOrStop_.wait(lock, [this] { return stop_.load() || queue_.size() < kQueued; });
    if (stop_.load()) return false;
    queue_.push_back(std::move(frame));
    return true;
}

void VideoWorker::Run() {
    std::string error;
    auto finish = [this](Status status, std::string text, double endTime) {
        std::lock_guard lock(mutex_);
        status_ = status;
        error_ = std::move(text);
        endTime_ = endTime;
    };
    auto decoder = VideoDecoder::Open(path_, limits_, error, &stop_);
    if (!decoder) {
        // An open aborted by the destructor is not reported as a failure.
        if (!stop_.load()) finish(Status::Failed, error, 0);
        return;
    }
    double offset = 0;  // the length of the loops played so far
    double lastTime = 0;
    int loop = 0;
    long framesThisLoop = 0;
    while (!stop_.load()) {
        VideoFrame frame;
        const auto result = decoder->Next(frame, error);
        if (result == VideoDecoder::Result::Frame) {
            // After a first pass of 10 seconds, the picture at 0.04 is stamped 10.04.
            lastTime = frame.time + offset;
            frame.time = lastTime;
            frame.loop = loop;
            ++framesThisLoop;
            if (!Push(std::move(frame))) return;
            continue;
        }
        if (stop_.load()) return;
        if (result == VideoDecoder::Result::Error) {
            finish(Status::Failed, error, 0);
            return;
        }
        const double end = lastTime + decoder->frameDuration();
        // A pass that gave no picture would loop forever without showing anything.
        if (!loop_.load() || framesThisLoop == 0) {
            finish(Status::Ended, {}, end);
            return;
        }
        if (!decoder->Rewind(error)) {
            finish(Status::Failed, error, 0);
            return;
        }
        offset = end;
        ++loop;
        framesThisLoop = 0;
    }
}

VideoWorker::Taken VideoWorker::Take(double clock) {
    Taken taken;
    bool madeRoom = false;
    {
        std::lock_guard lock(mutex_);
        // With 0.00, 0.04 and 0.08 queued and the clock at 0.05, this returns 0.04, drops 0.00 and
        // keeps 0.08.
        while (!queue_.empty() && queue_.front().time <= clock) {
            taken.frame = std::move(queue_.front());
            queue_.pop_front();
            madeRoom = true;
        }
        taken.anyQueued = !queue_.empty();
        if (taken.anyQueued) taken.firstQueuedTime = queue_.front().time;
        taken.status = status_;
        taken.error = error_;
        taken.endTime = endTime_;
    }
    if (madeRoom) roomOrStop_.notify_all();
    return taken;
}

}  // namespace engine::media
