#pragma once
// Sound output on SDL2_mixer for the world's AudioSystem (engine/fx). Clips
// come from engine/fx's ClipLibrary: each is converted to the device's rate
// and channels when it is first needed (all known ones when the device opens),
// and again when the library's clip under its name is replaced, so clips
// registered after opening play too. Voices map onto mixer channels. The
// mixer cannot change pitch, so pitch is ignored.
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
        std::shared_ptr<const AudioClip> source;  // what the library held when converted
        std::vector<std::int16_t> pcm;            // interleaved in the device's channel count
        Mix_Chunk* chunk = nullptr;
        float seconds = 0;
    };
    struct Voice {
        int channel = -1;
        Mix_Chunk* chunk = nullptr;
        VoiceParams params;
    };
    // The device form of the library's clip, converted when new or replaced; null when unknown.
    const Clip* ClipFor(std::string_view name);
    void Release(Clip& clip);
    Voice* Live(VoiceId voice);
    void ApplyVolume(const Voice& v);

    bool open_ = false;
    bool listener_ = true;
    int rate_ = 44100;
    int channels_ = 2;
    std::map<std::string, std::unique_ptr<Clip>, std::less<>> clips_;
    std::unordered_map<VoiceId, Voice> voices_;
};

}  // namespace engine
