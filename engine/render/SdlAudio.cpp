#include "engine/render/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/SoundSynth.h"

namespace engine {

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [name, clip] : clips_) Mix_FreeChunk(clip->chunk);
    clips_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Open(std::string& error) {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return error = SDL_GetError(), false;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    rate_ = freq > 0 ? freq : 44100;
    channels_ = std::max(1, channels);
    Mix_AllocateChannels(32);
    open_ = true;
    for (const std::string& name : BuiltInClipNames()) RegisterClip(name, SynthesizeClip(name, rate_));
    return true;
}

void SdlAudio::RegisterClip(const std::string& name, const std::vector<float>& samples) {
    if (!open_ || samples.empty()) return;
    auto clip = std::make_unique<Clip>();
    clip->pcm.reserve(samples.size() * size_t(channels_));
    for (float s : samples) {
        const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767));
        for (int c = 0; c < channels_; ++c) clip->pcm.push_back(v);
    }
    clip->seconds = static_cast<float>(samples.size()) / static_cast<float>(rate_);
    clip->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(clip->pcm.data()),
                                    static_cast<Uint32>(clip->pcm.size() * sizeof(std::int16_t)));
    if (auto it = clips_.find(name); it != clips_.end()) {
        for (int ch = 0; ch < 32; ++ch)
            if (Mix_GetChunk(ch) == it->second->chunk) Mix_HaltChannel(ch);
        Mix_FreeChunk(it->second->chunk);
    }
    clips_[name] = std::move(clip);
}

std::optional<float> SdlAudio::ClipLength(std::string_view clip) {
    auto it = clips_.find(clip);
    if (it == clips_.end()) return std::nullopt;
    return it->second->seconds;
}

SdlAudio::Voice* SdlAudio::Live(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return nullptr;
    // The channel may have finished and been given to another sound since.
    if (it->second.channel < 0 || Mix_GetChunk(it->second.channel) != it->second.chunk) {
        voices_.erase(it);
        return nullptr;
    }
    return &it->second;
}

void SdlAudio::ApplyVolume(const Voice& v) {
    const bool silent = !listener_ || v.params.mute;
    Mix_Volume(v.channel, silent ? 0 : static_cast<int>(std::clamp(v.params.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

void SdlAudio::Play(VoiceId voice, std::string_view clip, const VoiceParams& params) {
    if (!open_) return;
    auto it = clips_.find(clip);
    if (it == clips_.end()) return;
    Stop(voice);
    const int channel = Mix_PlayChannel(-1, it->second->chunk, params.loop ? -1 : 0);
    if (channel < 0) return;  // every channel busy: this sound is dropped
    for (auto v = voices_.begin(); v != voices_.end();)  // the channel's previous voice is over
        v = v->second.channel == channel ? voices_.erase(v) : std::next(v);
    Voice& v = voices_[voice];
    v = {channel, it->second->chunk, params};
    ApplyVolume(v);
}

bool SdlAudio::PlayOnce(const std::string& clip, float volume) {
    if (!open_ || !clips_.count(clip)) return false;
    static VoiceId next = VoiceId(1) << 62;  // away from the AudioSystem's ids
    Play(next++, clip, {volume, 1, false, false});
    return true;
}

void SdlAudio::Stop(VoiceId voice) {
    if (Voice* v = Live(voice)) {
        Mix_HaltChannel(v->channel);
        voices_.erase(voice);
    }
}

void SdlAudio::Update(VoiceId voice, const VoiceParams& params) {
    if (Voice* v = Live(voice)) {
        v->params = params;
        ApplyVolume(*v);
    }
}

void SdlAudio::Pause(VoiceId voice, bool paused) {
    if (Voice* v = Live(voice)) paused ? Mix_Pause(v->channel) : Mix_Resume(v->channel);
}

void SdlAudio::SetListenerEnabled(bool enabled) {
    listener_ = enabled;
    for (auto it = voices_.begin(); it != voices_.end(); ++it)
        if (Mix_GetChunk(it->second.channel) == it->second.chunk) ApplyVolume(it->second);
}

}  // namespace engine
