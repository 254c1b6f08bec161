#pragma once
// What the sound output must provide. The audio layer (engine/render, on
// SDL_mixer) implements it; headless worlds use RecordingAudioBackend, which
// plays nothing, remembers the latest requests and keeps a tally per clip.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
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
        ClipStats& stats = stats_[std::string(clip)];
        ++stats.plays;
        stats.Add(p);
        if (p.loop) loops_[v] = std::string(clip);
    }
    void Stop(VoiceId v) override {
        Record({Call::Kind::Stop, v});
        loops_.erase(v);
    }
    void Update(VoiceId v, const VoiceParams& p) override {
        Record({Call::Kind::Update, v, {}, p});
        if (auto it = loops_.find(v); it != loops_.end()) stats_[it->second].Add(p);
    }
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

    // Every clip ever asked to play, however long the run: how often, and the
    // range of pitch and volume it was played at (a looping sound's updates
    // included), so a test can see that the engine's sound followed the revs.
    struct ClipStats {
        std::uint64_t plays = 0;
        float minPitch = 0, maxPitch = 0, minVolume = 0, maxVolume = 0;
        void Add(const VoiceParams& p) {
            minPitch = seen ? std::min(minPitch, p.pitch) : p.pitch;
            maxPitch = seen ? std::max(maxPitch, p.pitch) : p.pitch;
            minVolume = seen ? std::min(minVolume, p.volume) : p.volume;
            maxVolume = seen ? std::max(maxVolume, p.volume) : p.volume;
            seen = true;
        }
        bool seen = false;
    };
    // Null for a clip never played.
    const ClipStats* Stats(std::string_view clip) const {
        auto it = stats_.find(clip);
        return it != stats_.end() ? &it->second : nullptr;
    }

    bool listenerEnabled = true;

private:
    void Record(Call call) {
        if (calls_.size() == kKeptCalls) calls_.pop_front();
        calls_.push_back(std::move(call));
        ++callCount_;
    }

    std::unordered_map<std::string, float> lengths_;
    std::map<std::string, ClipStats, std::less<>> stats_;
    std::unordered_map<VoiceId, std::string> loops_;  // looping voices still playing, by clip
    std::deque<Call> calls_;
    std::uint64_t callCount_ = 0;
};

}  // namespace engine
