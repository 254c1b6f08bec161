/*
 * Plays library clips on SDL_mixer channels. ClipFor turns a clip into samples for the device and
 * a mixer chunk, Play starts it on a free channel and records the voice, and Stop, Update and
 * Pause reach that record through Live, which drops it once the channel has ended or moved on.
 * Looping voices get a channel effect that overwrites the mixer's buffer, with the atomic pitch
 * carrying changes to it while it runs. Nothing plays until Open has succeeded.
 */
#include "engine/render/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/fx/PitchedLoop.h"

namespace engine {

// Lives from AttachPitch until the mixer removes the effect (the channel
// stopped or was given to another sound), which frees it in PitchDone.
struct SdlAudio::PitchedVoice {
    // Shared with the clip, so the samples stay valid for as long as the effect exists.
    std::shared_ptr<const std::vector<float>> mono;
    // Written by Update while the mixer's audio thread reads it; no other data hangs on its order,
    // so relaxed loads are enough.
    std::atomic<float> pitch{1};
    int channels = 2;
    PitchedLoop loop;
    std::vector<float> scratch;
};

void SdlAudio::PitchEffect(int, void* stream, int bytes, void* state) {
    auto& v = *static_cast<PitchedVoice*>(state);
    // With two channels of 16-bit samples, 4096 bytes make 1024 frames.
    const auto frames = static_cast<size_t>(bytes) / (sizeof(std::int16_t) * static_cast<size_t>(v.channels));
    // AttachPitch already makes room for 4096 frames, so the audio thread allocates only for a
    // larger buffer.
    if (v.scratch.size() < frames) v.scratch.resize(frames);
    const std::span<float> mono(v.scratch.data(), frames);
    v.loop.Render(*v.mono, v.pitch.load(std::memory_order_relaxed), mono);
    auto* out = static_cast<std::int16_t*>(stream);
    for (size_t i = 0; i < frames; ++i) {
        const auto s = static_cast<std::int16_t>(std::lround(std::clamp(mono[i], -1.0f, 1.0f) * 32767));
        for (int c = 0; c < v.channels; ++c) *out++ = s;
    }
}

void SdlAudio::PitchDone(int, void* state) { delete static_cast<PitchedVoice*>(state); }

void SdlAudio::AttachPitch(Voice& v, const Clip& clip) {
    auto* state = new PitchedVoice;
    state->mono = clip.mono;
    state->pitch = std::max(0.0f, v.params.pitch);
    state->channels = channels_;
    state->scratch.resize(4096);
    // The state must be complete before this call, since the audio thread may run the effect right
    // after it. On failure v.pitched stays null, which Update checks.
    if (Mix_RegisterEffect(v.channel, PitchEffect, PitchDone, state) == 0) {
        delete state;  // not registered: the loop plays at its own pitch
        return;
    }
    v.pitched = state;
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    // Halting every channel first ends the effects and all use of the chunks that are freed next.
    Mix_HaltChannel(-1);
    for (auto& [name, clip] : clips_) Release(*clip);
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
    // The device may have opened with another rate or channel count than requested, so conversions
    // follow what it reports.
    rate_ = freq > 0 ? freq : 44100;
    channels_ = std::max(1, channels);
    Mix_AllocateChannels(32);
    // Must be set before the loop, because ClipFor returns null while the device is closed.
    open_ = true;
    for (const std::string& name : ClipLibrary::Names()) ClipFor(name);  // no conversion on the first play
    return true;
}

void SdlAudio::Release(Clip& clip) {
    if (!clip.chunk) return;
    // An argument of -1 only asks for the number of channels. Those playing this chunk stop before
    // its memory goes.
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
        if (Mix_GetChunk(ch) == clip.chunk) Mix_HaltChannel(ch);
    // Voices of the old sound are over; forgetting them now keeps a new chunk
    // at a reused address from passing for theirs.
    std::erase_if(voices_, [&](const auto& entry) { return entry.second.chunk == clip.chunk; });
    Mix_FreeChunk(clip.chunk);
    clip.chunk = nullptr;
}

const SdlAudio::Clip* SdlAudio::ClipFor(std::string_view name) {
    if (!open_) return nullptr;
    std::shared_ptr<const AudioClip> source = ClipLibrary::Find(name);
    auto it = clips_.find(name);
    // Compares pointers, not contents: a clip registered anew under the same name is a different
    // object and gets converted again.
    if (it != clips_.end() && it->second->source == source) return it->second.get();
    if (it != clips_.end()) {  // replaced in the library (or gone from it): the old sound goes
        Release(*it->second);
        clips_.erase(it);
    }
    if (!source) return nullptr;
    const AudioClip device = source->Resampled(rate_);
    auto clip = std::make_unique<Clip>();
    clip->source = std::move(source);
    clip->pcm.reserve(device.samples.size() * size_t(channels_));
    for (float s : device.samples) {
        const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767));
        for (int c = 0; c < channels_; ++c) clip->pcm.push_back(v);
    }
    clip->seconds = device.seconds();
    clip->mono = std::make_shared<const std::vector<float>>(device.samples);
    // The chunk points into pcm without copying it, so pcm must not be resized or freed while the
    // chunk exists.
    clip->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(clip->pcm.data()),
                                    static_cast<Uint32>(clip->pcm.size() * sizeof(std::int16_t)));
    // A failed clip is not stored, so the next request tries the conversion again.
    if (!clip->chunk) {
        Log::Warning("sound clip '{}': {}", name, Mix_GetError());
        return nullptr;
    }
    return clips_.emplace(std::string(name), std::move(clip)).first->second.get();
}

std::optional<float> SdlAudio::ClipLength(std::string_view clip) {
    const std::shared_ptr<const AudioClip> source = ClipLibrary::Find(clip);
    if (!source) return std::nullopt;
    return source->seconds();
}

// Finds a voice that still owns its channel and erases a stale record on the way. A paused channel
// still counts as playing, so paused voices stay live. The pointer holds only until the entry is
// erased.
SdlAudio::Voice* SdlAudio::Live(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return nullptr;
    // The channel may have finished, or been given to another sound since.
    const int channel = it->second.channel;
    if (channel < 0 || !Mix_Playing(channel) || Mix_GetChunk(channel) != it->second.chunk) {
        voices_.erase(it);
        return nullptr;
    }
    return &it->second;
}

void SdlAudio::ApplyVolume(const Voice& v) {
    const bool silent = !listener_ || v.params.mute;
    // A volume of 0.5 becomes 64 of the mixer's 128; muting or a disabled listener gives 0 but
    // leaves the voice running.
    Mix_Volume(v.channel, silent ? 0 : static_cast<int>(std::clamp(v.params.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

void SdlAudio::Play(VoiceId voice, std::string_view clip, const VoiceParams& params) {
    // Looked up before Stop, so an unknown clip leaves the voice's current sound playing.
    const Clip* found = ClipFor(clip);
    if (!found) return;
    Stop(voice);
    // Silent until its volume is set: a pitched loop's first buffer must not sound at the clip's own pitch.
    const int free = Mix_GroupAvailable(-1);
    if (free < 0) return;  // every channel busy: this sound is dropped
    Mix_Volume(free, 0);
    const int channel = Mix_PlayChannel(free, found->chunk, params.loop ? -1 : 0);
    if (channel < 0) return;
    // Keeps one record per channel. If an older voice had played the same clip here, Live would
    // otherwise match its chunk and take the new sound for its own.
    for (auto v = voices_.begin(); v != voices_.end();)  // the channel's previous voice is over
        v = v->second.channel == channel ? voices_.erase(v) : std::next(v);
    Voice& v = voices_[voice];
    v = {channel, found->chunk, params};
    // The effect is attached before the volume rises, so the loop is first heard at its requested
    // pitch.
    if (params.loop) AttachPitch(v, *found);
    ApplyVolume(v);
}

// True means the clip is known, not that it is heard: Play drops it silently when no channel is
// free.
bool SdlAudio::PlayOnce(const std::string& clip, float volume) {
    if (!ClipFor(clip)) return false;
    static VoiceId next = VoiceId(1) << 62;  // away from the AudioSystem's ids
    Play(next++, clip, {volume, 1, false, false});
    return true;
}

void SdlAudio::Stop(VoiceId voice) {
    if (Voice* v = Live(voice)) {
        // Halting also removes a pitch effect and frees its state, so the record holding that
        // pointer is erased with it.
        Mix_HaltChannel(v->channel);
        voices_.erase(voice);
    }
}

void SdlAudio::Update(VoiceId voice, const VoiceParams& params) {
    if (Voice* v = Live(voice)) {
        v->params = params;
        if (v->pitched) v->pitched->pitch = std::max(0.0f, params.pitch);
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
