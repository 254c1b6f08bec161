/*
 * Keeps the play state of sound sources and turns it into voice requests to an exchangeable
 * backend. Each main sound gets a fresh voice id from the world's AudioSystem, and later stop,
 * pause and parameter calls use that id. Update runs a clock of its own to tell when a clip ends,
 * since no backend call reports it. Listeners only raise or lower a count that switches the output
 * on and off.
 */
#include "engine/fx/Audio.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

AudioSystem::AudioSystem(World&) : backend_(std::make_shared<RecordingAudioBackend>()) {}

void AudioSystem::SetBackend(std::shared_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_shared<RecordingAudioBackend>();
    // The new backend has not heard earlier listener changes, so it gets the present state at
    // once.
    backend_->SetListenerEnabled(listenerEnabled());
}

float AudioSystem::LengthOf(const std::string& clip) {
    const std::optional<float> length = backend_->ClipLength(clip);
    // Unknown, zero and negative lengths all become 0, the one case Update has to tell apart.
    return length && *length > 0 ? *length : 0.0f;
}

void AudioSystem::ListenerChanged(int delta) {
    const bool before = listenerEnabled();
    enabledListeners_ = std::max(0, enabledListeners_ + delta);
    // Only the step between none and one reaches the backend: 0 to 1 sends true, 1 to 2 sends
    // nothing.
    if (before != listenerEnabled()) backend_->SetListenerEnabled(listenerEnabled());
}

void AudioListener::OnEnable() { AudioSystem::Of(world()).ListenerChanged(+1); }
void AudioListener::OnDisable() { AudioSystem::Of(world()).ListenerChanged(-1); }

void AudioSource::OnEnable() {
    if (playOnAwake && !playing_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;  // a disabled source stays silent
    AudioSystem& audio = AudioSystem::Of(world());
    // Must come before voice_ is overwritten, or the old voice could no longer be addressed. An
    // empty clip therefore still ends the previous sound.
    if (playing_) audio.backend().Stop(voice_);
    playing_ = false;
    paused_ = false;
    position_ = 0;
    if (clip.empty()) return;
    length_ = audio.LengthOf(clip.name);
    voice_ = audio.NewVoice();
    audio.backend().Play(voice_, clip.name, Params());
    playing_ = true;
}

void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    paused_ = false;
    position_ = 0;
    AudioSystem::Of(world()).backend().Stop(voice_);
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    AudioSystem::Of(world()).backend().Pause(voice_, true);
}

void AudioSource::UnPause() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    AudioSystem::Of(world()).backend().Pause(voice_, false);
}

void AudioSource::PlayOneShot(const std::string& oneShotClip, float volumeScale) {
    if (!isActiveAndEnabled() || oneShotClip.empty()) return;
    AudioSystem& audio = AudioSystem::Of(world());
    // Copies the source's current pitch and mute too. The new voice id is not stored, so Stop,
    // Pause and ApplyParams cannot reach a one-shot, and a looping one could not be ended from
    // here.
    VoiceParams p = Params();
    p.volume *= volumeScale;
    p.loop = false;
    audio.backend().Play(audio.NewVoice(), oneShotClip, p);
}

void AudioSource::ApplyParams() {
    if (playing_) AudioSystem::Of(world()).backend().Update(voice_, Params());
}

void AudioSource::Update() {
    if (!playing_ || paused_) return;
    // Pitch 2 covers two clip seconds per real second; a negative pitch holds the position.
    position_ += Time::unscaledDeltaTime() * std::max(0.0f, pitch);
    if (position_ < length_) return;
    // Wrapping keeps the remainder, even after a long frame: 2.5 in a clip of length 1 becomes
    // 0.5. Length 0 is kept out because subtracting it would never end.
    if (loop && length_ > 0) {
        while (position_ >= length_) position_ -= length_;
        return;
    }
    // The output ends the voice by itself; only the state changes here.
    playing_ = false;
    position_ = 0;
}

namespace {
const bool registered =
    RegisterComponent<AudioListener>("AudioListener").Done() && RegisterComponent<AudioSource>("AudioSource")
                                                                    .Field("clip", &AudioSource::clip)
                                                                    .Field("volume", &AudioSource::volume)
                                                                    .Field("pitch", &AudioSource::pitch)
                                                                    .Field("loop", &AudioSource::loop)
                                                                    .Field("playOnAwake", &AudioSource::playOnAwake)
                                                                    .Field("mute", &AudioSource::mute)
                                                                    .Done();
}  // namespace

}  // namespace engine
