#include "game/art/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace game::art {
namespace {

constexpr float kTau = 6.28318530718f;

}  // namespace

ClipSynth::ClipSynth(int sampleRate) : rate_(std::max(8000, sampleRate)) {}

size_t ClipSynth::At(float seconds) const { return static_cast<size_t>(seconds * static_cast<float>(rate_)); }

void ClipSynth::Reserve(float seconds) {
    if (out_.size() < At(seconds)) out_.resize(At(seconds), 0.0f);
}

void ClipSynth::Tone(float start, float length, float f0, float f1, float gain, float decay, float harmonics) {
    Reserve(start + length);
    double phase = 0;
    const size_t a = At(start), n = At(length);
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate_);
        const float f = f0 + (f1 - f0) * (t / length);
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
        y += (white - y) * smooth;
        const float t = static_cast<float>(i) / static_cast<float>(rate_);
        const float env = std::min(1.0f, t / 0.002f) * std::exp(-t * decay) * std::min(1.0f, (length - t) / 0.01f);
        out_[a + i] += gain * env * y;
    }
}

std::vector<float> ClipSynth::Done() {
    float peak = 0;
    for (float v : out_) peak = std::max(peak, std::abs(v));
    if (peak > 0.9f)
        for (float& v : out_) v *= 0.9f / peak;
    return std::move(out_);
}

}  // namespace game::art
