#include "game/art/Clips.h"

#include <cmath>

#include "engine/fx/ClipLibrary.h"
#include "game/art/ClipSynth.h"

namespace game::art {

const std::vector<std::string>& ClipNames() {
    static const std::vector<std::string> names{"gear", "hit", "win", "fail", "coin", "button"};
    return names;
}

const std::vector<std::string>& LoopClipNames() {
    static const std::vector<std::string> names{"engine", "tyres", "beeper", "music"};
    return names;
}

namespace {

// Firing pulses of a six-cylinder four-stroke at kEngineLoopRpm: 50 a second.
// Each is a thump with the block's resonances and a puff of combustion noise;
// the cylinders differ a little, which gives the engine its beat.
std::vector<float> EngineLoop(int rate) {
    constexpr int kPulses = 24;  // four turns of the firing order: 0.48 s
    const float period = 60.0f / kEngineLoopRpm / 3.0f;
    LoopSynth s(rate, period * kPulses);
    const float cylinder[6] = {1.0f, 0.82f, 0.94f, 0.78f, 0.9f, 0.86f};
    for (int i = 0; i < kPulses; ++i) {
        const float at = period * static_cast<float>(i), a = cylinder[i % 6];
        s.Tone(at, 0.06f, 95, 80, 0.55f * a, 45, 0.8f);
        s.Tone(at, 0.04f, 240, 230, 0.22f * a, 80, 0.3f);
        s.Tone(at, 0.025f, 610, 600, 0.08f * a, 140);
        s.Noise(at, 0.02f, 0.25f * a, 180, 0.35f, static_cast<unsigned>(i));
    }
    return s.Done(0.8f);
}

// Tread on asphalt: low, rough noise with a slow swell (three in the loop).
std::vector<float> TyreLoop(int rate) {
    LoopSynth s(rate, 0.75f);
    s.LoopedNoise(1.0f, 0.06f, 7);
    std::vector<float> out = s.Done(0.6f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float phase = 6.28318530718f * 3.0f * static_cast<float>(i) / static_cast<float>(out.size());
        out[i] *= 0.8f + 0.2f * std::sin(phase);
    }
    return out;
}

// Half a second of a 1 kHz beep, half a second of quiet.
std::vector<float> BeeperLoop(int rate) {
    LoopSynth s(rate, 1.0f);
    s.Tone(0, 0.5f, 1000, 1000, 0.5f, 0.5f, 0.35f);
    return s.Done(0.5f);
}

// A cheerful tune: I-vi-IV-V in C, a pentatonic melody in eighths, bass on the
// beats, kick and hat. Notes running over the end ring on at the start.
std::vector<float> MusicLoop(int rate) {
    constexpr float beat = 0.5f;
    LoopSynth s(rate, 16 * beat);
    const float roots[4] = {130.81f, 110.0f, 87.31f, 98.0f};  // C3 A2 F2 G2
    const float melody[32] = {523.25f, 659.25f, 783.99f, 659.25f, 587.33f, 523.25f, 587.33f, 659.25f,
                              440.0f,  523.25f, 659.25f, 523.25f, 587.33f, 440.0f,  523.25f, 587.33f,
                              349.23f, 440.0f,  523.25f, 587.33f, 659.25f, 587.33f, 523.25f, 440.0f,
                              392.0f,  493.88f, 587.33f, 783.99f, 698.46f, 587.33f, 493.88f, 392.0f};
    for (int bar = 0; bar < 4; ++bar)
        for (int b = 0; b < 4; ++b) {
            const float at = beat * static_cast<float>(bar * 4 + b);
            s.Tone(at, beat * 0.9f, roots[bar], roots[bar], 0.32f, 3, 0.7f);
            if (b % 2 == 0) s.Tone(at, 0.18f, 120, 45, 0.45f, 18, 0.2f);                         // kick
            s.Noise(at + beat / 2, 0.05f, 0.08f, 70, 0.9f, static_cast<unsigned>(bar * 4 + b));  // hat
        }
    for (int i = 0; i < 32; ++i)
        s.Tone(beat / 2 * static_cast<float>(i), beat * 0.7f, melody[i], melody[i], 0.2f, 4, 0.25f);
    return s.Done(0.7f);
}

}  // namespace

std::vector<float> SynthesizeClip(std::string_view name, int sampleRate) {
    if (name == "engine") return EngineLoop(sampleRate);
    if (name == "tyres") return TyreLoop(sampleRate);
    if (name == "beeper") return BeeperLoop(sampleRate);
    if (name == "music") return MusicLoop(sampleRate);
    ClipSynth s(sampleRate);
    if (name == "gear") {  // a mechanical clunk: a low thud and a short click
        s.Tone(0, 0.12f, 140, 70, 0.7f, 30, 0.6f);
        s.Noise(0, 0.05f, 0.5f, 60, 0.5f);
        s.Noise(0.06f, 0.04f, 0.3f, 80, 0.8f);
    } else if (name == "hit") {  // a crash: noise with a falling body
        s.Noise(0, 0.35f, 0.9f, 12, 0.35f);
        s.Tone(0, 0.25f, 110, 45, 0.6f, 14, 0.8f);
    } else if (name == "win") {  // a rising major arpeggio
        const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
        for (int i = 0; i < 4; ++i) s.Tone(0.11f * static_cast<float>(i), 0.45f, notes[i], notes[i], 0.45f, 5, 0.4f);
    } else if (name == "fail") {  // two falling tones
        s.Tone(0, 0.3f, 392, 370, 0.5f, 4, 0.5f);
        s.Tone(0.28f, 0.55f, 311, 262, 0.5f, 3, 0.5f);
    } else if (name == "coin") {  // the classic two-step chime
        s.Tone(0, 0.08f, 987.8f, 987.8f, 0.45f, 8, 0.2f);
        s.Tone(0.07f, 0.35f, 1318.5f, 1318.5f, 0.45f, 7, 0.2f);
    } else if (name == "button") {  // a soft tick
        s.Tone(0, 0.06f, 880, 660, 0.5f, 50, 0.3f);
        s.Noise(0, 0.015f, 0.2f, 200, 0.9f);
    } else {
        return {};
    }
    return s.Done();
}

void RegisterClips() {
    // Synthesised on first use, so a start pays only for the sounds it plays.
    for (const auto* names : {&ClipNames(), &LoopClipNames()})
        for (const std::string& name : *names)
            engine::ClipLibrary::RegisterDeferred(name, [name] {
                return engine::AudioClip{SynthesizeClip(name, kClipRate), kClipRate};
            });
}

}  // namespace game::art
