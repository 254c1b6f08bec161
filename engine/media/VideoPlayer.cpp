/*
 * Plays a video against the engine's clock. Each start builds a new worker; each update moves the
 * clock, takes the latest due picture and turns the worker's end or failure into events. A refused
 * source is kept until the next update, so errors are raised from there too.
 */
#include "engine/media/VideoPlayer.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/media/LocalPath.h"
#include "engine/media/VideoWorker.h"

namespace engine::media {

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::SetUrl(std::string url) {
    url_ = std::move(url);
    Begin(true);
}

void VideoPlayer::Play() { Begin(false); }

// Without clearPicture the old picture stays visible until the new playback delivers its first.
void VideoPlayer::Begin(bool clearPicture) {
    worker_.reset();
    refused_.reset();
    if (clearPicture) frame_.reset();
    presented_ = false;
    clock_ = 0;
    loop_ = 0;
    playing_ = true;
    std::string error;
    const auto path = LocalPathOf(url_, error);
    if (!path) {
        refused_ = std::move(error);
        return;
    }
    worker_ = std::make_unique<VideoWorker>(*path, limits, looping_);
}

void VideoPlayer::Stop() {
    worker_.reset();
    refused_.reset();
    frame_.reset();
    playing_ = false;
    presented_ = false;
    clock_ = 0;
}

void VideoPlayer::SetLooping(bool loop) {
    looping_ = loop;
    if (worker_) worker_->SetLoop(loop);
}

void VideoPlayer::Advance(double seconds) {
    if (!playing_) return;
    if (refused_) {
        // Emptied before the event is raised, since a handler may start another video and set it
        // again.
        const std::string error = *std::exchange(refused_, std::nullopt);
        playing_ = false;
        Log::Warning("video: {}", error);
        errorReceived.Raise(*this, error);
        return;
    }
    if (!worker_) return;
    if (presented_ && seconds > 0) clock_ += seconds;
    auto taken = worker_->Take(clock_);
    if (!presented_ && !taken.frame && taken.anyQueued) {
        // The clock starts with the first picture, however late decoding delivers it.
        clock_ = taken.firstQueuedTime;
        taken = worker_->Take(clock_);
    }
    int wraps = 0;
    if (taken.frame) {
        // Dropped pictures can hide a wrap: going from loop 0 straight to 2 raises the event
        // twice.
        wraps = taken.frame->loop - loop_;
        loop_ = taken.frame->loop;
        frame_ = std::move(taken.frame);
        ++serial_;
        presented_ = true;
    }
    // Pictures decoded before the failure are shown first.
    if (taken.status == VideoWorker::Status::Failed && !taken.anyQueued) {
        worker_.reset();
        playing_ = false;
        Log::Warning("video: cannot play {}: {}", url_, taken.error);
        errorReceived.Raise(*this, taken.error);
        return;
    }
    // A last picture at 9.96 lasting 0.04 ends playback once the clock reaches 10.00.
    const bool ended = taken.status == VideoWorker::Status::Ended && !taken.anyQueued && clock_ >= taken.endTime;
    if (ended) {
        worker_.reset();
        playing_ = false;
        ++wraps;
    }
    // A handler may stop, restart or replace the video: nothing of this playback is read after.
    for (int i = 0; i < wraps; ++i) loopPointReached.Raise(*this);
}

void VideoPlayer::Update() { Advance(Time::unscaledDeltaTime()); }

void VideoPlayer::OnDestroy() { Stop(); }

}  // namespace engine::media
