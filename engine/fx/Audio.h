#pragma once
// Audio sources and the listener, as state; sound itself goes to the world's
// AudioBackend. A source plays in real time (unaffected by the time scale).
// Nothing is heard unless an enabled AudioListener exists; disabling the
// listener silences everything without stopping the sources.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ContentFields.h"
#include "engine/core/World.h"
#include "engine/fx/AudioBackend.h"

namespace engine {

class AudioSystem : public WorldSystem {
public:
    explicit AudioSystem(World& world);
    static AudioSystem& Of(World& world) { return world.GetOrAddSystem<AudioSystem>(world); }

    // The output; a RecordingAudioBackend until the audio layer sets its own.
    AudioBackend& backend() { return *backend_; }
    void SetBackend(std::shared_ptr<AudioBackend> backend);
    RecordingAudioBackend* recording() { return dynamic_cast<RecordingAudioBackend*>(backend_.get()); }

    VoiceId NewVoice() { return nextVoice_++; }
    float LengthOf(const std::string& clip);
    bool listenerEnabled() const { return enabledListeners_ > 0; }

private:
    friend class AudioListener;
    void ListenerChanged(int delta);

    std::shared_ptr<AudioBackend> backend_;
    VoiceId nextVoice_ = 1;
    int enabledListeners_ = 0;
};

class AudioListener : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

class AudioSource : public Component {
public:
    AssetName clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Plays the clip once beside the main clip (does not change isPlaying).
    void PlayOneShot(const std::string& oneShotClip, float volumeScale = 1);
    bool isPlaying() const { return playing_ && !paused_; }
    // Seconds into the clip.
    float time() const { return position_; }
    // Sends changed volume, pitch, loop or mute to the output.
    void ApplyParams();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    VoiceParams Params() const { return {volume, pitch, loop, mute}; }

    VoiceId voice_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    float position_ = 0;
    float length_ = 0;
};

}  // namespace engine
