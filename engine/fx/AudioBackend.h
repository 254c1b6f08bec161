#pragma once
// What the sound output must provide. The audio layer (engine/render, on
// SDL_mixer) implements it; headless worlds use RecordingAudioBackend, which
// plays nothing and remembers the latest requests.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

using VoiceId = std::uint64_t;

struct VoiceParams {
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Clip length in seconds; nullopt when the clip is unknown to the output.
    virtual std::optional<float> ClipLength(std::string_view clip) = 0;
    virtual void Play(VoiceId voice, std::string_view clip, const VoiceParams& params) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void Update(VoiceId voice, const VoiceParams& params) = 0;
    virtual void Pause(VoiceId voice, bool paused) = 0;
    // The listener switch: false silences everything (voices keep their places).
    virtual void SetListenerEnabled(bool enabled) = 0;
};

class RecordingAudioBackend : public AudioBackend {
public:
    struct Call {
        enum class Kind { Play, Stop, Update, Pause, Resume, Listener };
        Kind kind;
        VoiceId voice = 0;
        std::string clip;
        VoiceParams params;
        bool flag = false;  // Listener: enabled
    };

    // Lengths of clips known to this backend; others read as defaultLength.
    void SetClipLength(std::string clip, float seconds) { lengths_[std::move(clip)] = seconds; }
    float defaultLength = 1.0f;

    std::optional<float> ClipLength(std::string_view clip) override {
        auto it = lengths_.find(std::string(clip));
        return it != lengths_.end() ? it->second : defaultLength;
    }
    void Play(VoiceId v, std::string_view clip, const VoiceParams& p) override {
        Record({Call::Kind::Play, v, std::string(clip), p});
    }
    void Stop(VoiceId v) override { Record({Call::Kind::Stop, v}); }
    void Update(VoiceId v, const VoiceParams& p) override { Record({Call::Kind::Update, v, {}, p}); }
    void Pause(VoiceId v, bool paused) override { Record({paused ? Call::Kind::Pause : Call::Kind::Resume, v}); }
    void SetListenerEnabled(bool enabled) override {
        listenerEnabled = enabled;
        Record({Call::Kind::Listener, 0, {}, {}, enabled});
    }

    // A headless run plays for hours and every level makes sounds: the record
    // keeps the latest requests only, oldest dropped first.
    static constexpr std::size_t kKeptCalls = 1024;
    const std::deque<Call>& calls() const { return calls_; }
    // Every request made, kept or dropped.
    std::uint64_t callCount() const { return callCount_; }

    // The clips asked to play, in order, among the kept requests.
    std::vector<std::string> PlayedClips() const {
        std::vector<std::string> out;
        for (const Call& c : calls_)
            if (c.kind == Call::Kind::Play) out.push_back(c.clip);
        return out;
    }

    bool listenerEnabled = true;

private:
    void Record(Call call) {
        if (calls_.size() == kKeptCalls) calls_.pop_front();
        calls_.push_back(std::move(call));
        ++callCount_;
    }

    std::unordered_map<std::string, float> lengths_;
    std::deque<Call> calls_;
    std::uint64_t callCount_ = 0;
};

}  // namespace engine
