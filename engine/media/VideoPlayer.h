#pragma once
// A video player on a scene object: plays one local video file, without sound, into pictures the
// renderer uploads to the texture named by `targetTexture`.
//
//   auto* player = host.AddComponent<engine::media::VideoPlayer>();
//   player->targetTexture = "square";
//   auto ended = player->loopPointReached.Subscribe([](VideoPlayer&) { ... });
//   player->SetUrl(path);              // playback starts
//
// Decoding runs on a worker thread of the player's own, a few pictures ahead; the player's clock
// runs on the main thread from the engine's unscaled frame time (or `Advance` in tests), and each
// frame the latest picture that is due becomes `frame()` with a new `frameSerial()`. Pictures stay
// with the player rather than going through the main-thread queue, so a slow frame drops pictures
// instead of piling them up, and playback follows the engine's clock, virtual clocks included.
//
// Events are raised on the main thread from the frame update, never inside SetUrl/Play/Stop:
// - `loopPointReached` when the video reaches its end: once, and playback stops on the last
//   picture; or, with `isLooping`, at every wrap while playback goes on from the start.
// - `errorReceived` once when the source is refused (anything but a local file), cannot be opened
//   or cannot be decoded; playback stops. Nothing plays until the next SetUrl or Play.
// Stopping or destroying the player stops and joins its worker at once.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/media/VideoFrame.h"

namespace engine::media {

class VideoWorker;

class VideoPlayer : public Component {
public:
    VideoPlayer();
    ~VideoPlayer() override;

    std::string targetTexture;  // the render texture that shows the pictures
    VideoLimits limits;         // read when playback starts

    // Sets the source (a local path or a "file:" URL) and starts playing it from the start.
    void SetUrl(std::string url);
    const std::string& url() const { return url_; }
    // Plays the current source again from its start.
    void Play();
    // Stops playing and drops the picture; the source stays set.
    void Stop();
    bool isPlaying() const { return playing_; }
    void SetLooping(bool loop);
    bool isLooping() const { return looping_; }
    // Seconds of playback since the first picture (loops included).
    double time() const { return clock_; }

    // The picture to show (nullptr before the first one), and its serial number: it changes
    // exactly when a new picture arrives, and never repeats within the player's life.
    const VideoFrame* frame() const { return frame_ ? &*frame_ : nullptr; }
    std::uint64_t frameSerial() const { return serial_; }
    int width() const { return frame_ ? frame_->width : 0; }
    int height() const { return frame_ ? frame_->height : 0; }

    Notification<VideoPlayer&> loopPointReached;
    Notification<VideoPlayer&, const std::string&> errorReceived;

    // Moves the clock on and takes what is due; raises the events. Main thread.
    void Advance(double seconds);

    void Update() override;
    void OnDestroy() override;

private:
    void Begin(bool clearPicture);

    std::string url_;
    bool looping_ = false;
    bool playing_ = false;
    bool presented_ = false;  // a picture of this playback was shown: the clock runs
    double clock_ = 0;
    int loop_ = 0;
    std::optional<std::string> refused_;  // a source refused at SetUrl, reported next update
    std::unique_ptr<VideoWorker> worker_;
    std::optional<VideoFrame> frame_;
    std::uint64_t serial_ = 0;
};

}  // namespace engine::media
