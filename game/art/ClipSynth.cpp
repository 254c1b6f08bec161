/*
 * Builds sounds additively: each Tone or Noise call computes one enveloped voice sample by sample
 * and adds it to out_, so voices may overlap and come in whatever order. ClipSynth grows its
 * buffer to fit each call, while LoopSynth fixes the length in its constructor and wraps indices
 * that run past the end. Done sets the final level and moves the buffer out, so it must be the
 * last call on a synth.
 */
#include "game/art/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace game::art {
namespace {

constexpr float kTau = 6.28318530718f;

// The state must not be zero: the shifts and xors map zero to itself, and Next would then return
// -1 for ever.
struct XorShift {
    std::uint32_t s;
    float Next() {  // -1..1
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // Dividing by 2^31 maps the 32-bit state to 0..2, and subtracting 1 centres it on zero.
        return static_cast<float>(s) / 2147483648.0f - 1.0f;
    }
};

float Envelope(float t, float length, float attack, float decay) {
    // Linear attack, exponential decay and a release over the last 10 ms. The ramp starts at zero
    // to avoid a click; with an attack of 0.005, t = 0.0025 gives half level before decay.
    return std::min(1.0f, t / attack) * std::exp(-t * decay) * std::clamp((length - t) / 0.01f, 0.0f, 1.0f);
}

}  // namespace

// Lower rates are raised to 8000, so the divisions by rate_ never meet zero or a negative number.
ClipSynth::ClipSynth(int sampleRate) : rate_(std::max(8000, sampleRate)) {}

size_t ClipSynth::At(float seconds) const { return static_cast<size_t>(seconds * static_cast<float>(rate_)); }

void ClipSynth::Reserve(float seconds) {
    // Only ever grows: samples already mixed stay, and the new ones start silent.
    if (out_.size() < At(seconds)) out_.resize(At(seconds), 0.0f);
}

void ClipSynth::Tone(float start, float length, float f0, float f1, float gain, float decay, float harmonics) {
    Reserve(start + length);
    double phase = 0;
    const size_t a = At(start), n = At(length);
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate_);
        const float f = f0 + (f1 - f0) * (t / length);
        // Summing the steps makes f the true pitch at each moment; sin(kTau * f * t) would glide
        // twice as far as f1.
        phase += kTau * f / static_cast<float>(rate_);
        const float env = std::min(1.0f, t / 0.005f) * std::exp(-t * decay) * std::min(1.0f, (length - t) / 0.01f);
        const auto p = static_cast<float>(phase);
        out_[a + i] +=
            gain * env * (std::sin(p) + harmonics * 0.5f * std::sin(2 * p) + harmonics * 0.25f * std::sin(3 * p));
    }
}

void ClipSynth::Noise(float start, float length, float gain, float decay, float smooth) {
    Reserve(start + length);
    std::uint32_t s = 0x9E3779B9u;  // fixed seed: the same clip every run
    float y = 0;
    const size_t a = At(start), n = At(length);
    for (size_t i = 0; i < n; ++i) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        const float white = static_cast<float>(s) / 2147483648.0f - 1.0f;
        // Moves y the fraction `smooth` of the way to the new sample; smaller values give duller,
        // quieter noise.
        y += (white - y) * smooth;
        const float t = static_cast<float>(i) / static_cast<float>(rate_);
        const float env = std::min(1.0f, t / 0.002f) * std::exp(-t * decay) * std::min(1.0f, (length - t) / 0.01f);
        out_[a + i] += gain * env * y;
    }
}

std::vector<float> ClipSynth::Done() {
    float peak = 0;
    for (float v : out_) peak = std::max(peak, std::abs(v));
    // Only loud mixes are scaled: a peak of 1.8 halves every sample, a peak of 0.5 is left alone.
    if (peak > 0.9f)
        for (float& v : out_) v *= 0.9f / peak;
    return std::move(out_);
}

// At least one sample, because At takes indices modulo the size. rate_ is declared before out_, so
// it is ready when the length is computed.
LoopSynth::LoopSynth(int sampleRate, float seconds)
    : rate_(std::max(8000, sampleRate)),
      out_(std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(seconds * static_cast<float>(rate_))))) {}

void LoopSynth::Tone(float start, float length, float f0, float f1, float gain, float decay, float harmonics) {
    const auto a = static_cast<std::size_t>(std::lround(start * static_cast<float>(rate_)));
    const auto n = static_cast<std::size_t>(length * static_cast<float>(rate_));
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate_);
        phase += kTau * (f0 + (f1 - f0) * (t / length)) / static_cast<float>(rate_);
        const auto p = static_cast<float>(phase);
        // a + i may pass the end: in a 0.48 s loop, a 0.06 s tone at 0.46 s puts its last 0.04 s
        // at the start.
        At(a + i) += gain * Envelope(t, length, 0.005f, decay) *
                     (std::sin(p) + harmonics * 0.5f * std::sin(2 * p) + harmonics * 0.25f * std::sin(3 * p));
    }
}

void LoopSynth::Noise(float start, float length, float gain, float decay, float smooth, unsigned seed) {
    // Multiplying by an odd constant modulo 2^32 gives distinct seeds distinct states.
    XorShift rng{seed * 2654435761u + 0x9E3779B9u};
    const auto a = static_cast<std::size_t>(std::lround(start * static_cast<float>(rate_)));
    const auto n = static_cast<std::size_t>(length * static_cast<float>(rate_));
    float y = 0;
    for (std::size_t i = 0; i < n; ++i) {
        y += (rng.Next() - y) * smooth;
        const float t = static_cast<float>(i) / static_cast<float>(rate_);
        At(a + i) += gain * Envelope(t, length, 0.002f, decay) * y;
    }
}

void LoopSynth::LoopedNoise(float gain, float smooth, unsigned seed) {
    // The noise is stored because both passes must filter the same samples.
    std::vector<float> white(out_.size());
    XorShift rng{seed * 2654435761u + 0x9E3779B9u};
    for (float& w : white) w = rng.Next();
    // Two passes round the loop: the second starts with the memory the first
    // ended with, so the filtered noise runs on across the seam.
    float y = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < white.size(); ++i) {
            y += (white[i] - y) * smooth;
            if (pass == 1) out_[i] += gain * y;
        }
}

std::vector<float> LoopSynth::Done(float peak) {
    float top = 0;
    for (float v : out_) top = std::max(top, std::abs(v));
    const float target = std::min(peak, 0.9f);
    // Unlike ClipSynth::Done this also scales up: a top of 0.4 with a target of 0.8 doubles the
    // mix. A silent loop is skipped, which avoids dividing by zero.
    if (top > 0)
        for (float& v : out_) v *= target / top;
    return std::move(out_);
}

}  // namespace game::art
