#pragma once
// Sound output on SDL2_mixer for the world's AudioSystem (engine/fx). Clips
// come from engine/fx's ClipLibrary: each is converted to the device's rate
// and channels when it is first needed (all known ones when the device opens),
// and again when the library's clip under its name is replaced, so clips
// registered after opening play too. Voices map onto mixer channels.
//
// The mixer has no pitch control of its own: a looping voice (the engine, the
// tyres) is read through a PitchedLoop in a channel effect, which replaces the
// channel's sound with the loop resampled at the voice's pitch, so the pitch
// follows every Update. One-shot sounds play at their own pitch.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/fx/AudioBackend.h"
#include "engine/fx/ClipLibrary.h"

struct Mix_Chunk;

namespace engine {

class SdlAudio : public AudioBackend {
public:
    SdlAudio() = default;
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the audio device and converts the clips registered so far. False
    // (with error) when there is no device; the game then runs silent.
    bool Open(std::string& error);
    bool isOpen() const { return open_; }
    int sampleRate() const { return rate_; }

    // Plays a clip once outside any voice (UI clicks); returns false for an unknown clip.
    bool PlayOnce(const std::string& clip, float volume = 1);

    std::optional<float> ClipLength(std::string_view clip) override;
    void Play(VoiceId voice, std::string_view clip, const VoiceParams& params) override;
    void Stop(VoiceId voice) override;
    void Update(VoiceId voice, const VoiceParams& params) override;
    void Pause(VoiceId voice, bool paused) override;
    void SetListenerEnabled(bool enabled) override;
    bool listenerEnabled() const { return listener_; }
    // Whether the voice is still sounding (not finished, stopped or dropped).
    bool IsPlaying(VoiceId voice) { return Live(voice) != nullptr; }

private:
    struct Clip {
        std::shared_ptr<const AudioClip> source;         // what the library held when converted
        std::vector<std::int16_t> pcm;                   // interleaved in the device's channel count
        std::shared_ptr<const std::vector<float>> mono;  // one channel at the device's rate, for pitched loops
        Mix_Chunk* chunk = nullptr;
        float seconds = 0;
    };
    struct PitchedVoice;  // a looping voice's channel effect (SdlAudio.cpp)
    struct Voice {
        int channel = -1;
        Mix_Chunk* chunk = nullptr;
        VoiceParams params;
        PitchedVoice* pitched = nullptr;  // owned by the channel's effect, which frees it when removed
    };
    // The device form of the library's clip, converted when new or replaced; null when unknown.
    const Clip* ClipFor(std::string_view name);
    void Release(Clip& clip);
    Voice* Live(VoiceId voice);
    void ApplyVolume(const Voice& v);
    // Registers the pitch effect on the voice's channel (looping voices).
    void AttachPitch(Voice& v, const Clip& clip);
    static void PitchEffect(int channel, void* stream, int bytes, void* state);
    static void PitchDone(int channel, void* state);

    bool open_ = false;
    bool listener_ = true;
    int rate_ = 44100;
    int channels_ = 2;
    std::map<std::string, std::unique_ptr<Clip>, std::less<>> clips_;
    std::unordered_map<VoiceId, Voice> voices_;
};

}  // namespace engine
