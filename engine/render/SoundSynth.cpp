/*
 * Computes short sound effects sample by sample from a name and a sample rate. SynthesizeClip
 * picks the recipe, its Tone and Noise calls add into one shared buffer, and Done limits the peak
 * and hands the buffer over. Layers may overlap in time because they are summed. Nothing is
 * random, so the same name and rate give the same samples.
 */
#include "engine/render/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

constexpr float kTau = 6.28318530718f;

struct Synth {
    int rate;
    std::vector<float> out;

    size_t At(float seconds) const { return static_cast<size_t>(seconds * static_cast<float>(rate)); }
    void Reserve(float seconds) {
        // Growing keeps what is already mixed, and a layer that ends earlier than the others does
        // not shorten the clip.
        if (out.size() < At(seconds)) out.resize(At(seconds), 0.0f);
    }
    // A tone gliding from f0 to f1 Hz, with a fast attack and an exponential decay.
    void Tone(float start, float length, float f0, float f1, float gain, float decay, float harmonics = 0) {
        Reserve(start + length);
        double phase = 0;
        const size_t a = At(start), n = At(length);
        for (size_t i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(rate);
            const float f = f0 + (f1 - f0) * (t / length);
            // Phase is summed step by step because the frequency changes; taking sin of f * t
            // directly would bend the glide to the wrong pitch.
            phase += kTau * f / static_cast<float>(rate);
            // A 5 ms rise and a 10 ms fade at the end avoid clicks, with the decay in between: at
            // decay 30 the level after 0.1 s is e^-3, about 5%.
            const float env = std::min(1.0f, t / 0.005f) * std::exp(-t * decay) * std::min(1.0f, (length - t) / 0.01f);
            const auto p = static_cast<float>(phase);
            out[a + i] += gain * env * (std::sin(p) + harmonics * 0.5f * std::sin(2 * p) + harmonics * 0.25f * std::sin(3 * p));
        }
    }
    // Low-passed noise burst.
    void Noise(float start, float length, float gain, float decay, float smooth) {
        Reserve(start + length);
        // The seed must not be zero, or the xorshift below would stay at zero. Each burst restarts
        // from it.
        std::uint32_t s = 0x9E3779B9u;
        float y = 0;
        const size_t a = At(start), n = At(length);
        for (size_t i = 0; i < n; ++i) {
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
            const float white = static_cast<float>(s) / 2147483648.0f - 1.0f;
            // A one-pole low-pass: smooth = 1 passes the noise unchanged, and smaller values make
            // it duller.
            y += (white - y) * smooth;
            const float t = static_cast<float>(i) / static_cast<float>(rate);
            const float env = std::min(1.0f, t / 0.002f) * std::exp(-t * decay) * std::min(1.0f, (length - t) / 0.01f);
            out[a + i] += gain * env * y;
        }
    }
    std::vector<float> Done() {
        float peak = 0;
        for (float v : out) peak = std::max(peak, std::abs(v));
        // Only loud clips are scaled, so a peak of 1.2 is multiplied by 0.75, while quiet ones
        // keep their level and silence is never divided by zero.
        if (peak > 0.9f)
            for (float& v : out) v *= 0.9f / peak;
        // The buffer is moved out, so this has to be the last call on a Synth.
        return std::move(out);
    }
};

}  // namespace

const std::vector<std::string>& BuiltInClipNames() {
    static const std::vector<std::string> names{"gear", "hit", "win", "fail", "coin", "button"};
    return names;
}

std::vector<float> SynthesizeClip(std::string_view name, int sampleRate) {
    Synth s{std::max(8000, sampleRate), {}};
    if (name == "gear") {  // a mechanical clunk: a low thud and a short click
        s.Tone(0, 0.12f, 140, 70, 0.7f, 30, 0.6f);
        s.Noise(0, 0.05f, 0.5f, 60, 0.5f);
        s.Noise(0.06f, 0.04f, 0.3f, 80, 0.8f);
    } else if (name == "hit") {  // a crash: noise with a falling body
        s.Noise(0, 0.35f, 0.9f, 12, 0.35f);
        s.Tone(0, 0.25f, 110, 45, 0.6f, 14, 0.8f);
    } else if (name == "win") {  // a rising major arpeggio
        const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
        // Notes start 0.11 s apart and last 0.45 s, so they ring over each other and the clip ends
        // at 0.78 s.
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

}  // namespace engine
