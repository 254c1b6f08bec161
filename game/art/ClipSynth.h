#pragma once
// A tiny synthesiser for short sound effects: tones gliding between two
// pitches and low-passed noise bursts, each with a fast attack, an exponential
// decay and a short release, mixed into one mono buffer.
#include <cstddef>
#include <vector>

namespace game::art {

class ClipSynth {
public:
    explicit ClipSynth(int sampleRate);

    // A tone from f0 to f1 Hz starting at `start` seconds; harmonics adds the
    // second and third partials at half and a quarter of that weight.
    void Tone(float start, float length, float f0, float f1, float gain, float decay, float harmonics = 0);
    // Noise smoothed by a one-pole low-pass (smooth 1 = white).
    void Noise(float start, float length, float gain, float decay, float smooth);
    // The mix, scaled down when its peak passes 0.9 so it never clips.
    std::vector<float> Done();

    int rate() const { return rate_; }

private:
    std::size_t At(float seconds) const;
    void Reserve(float seconds);

    int rate_;
    std::vector<float> out_;
};

// The same sounds written round a loop of fixed length: whatever runs past
// the end goes on from the start, so a note's tail, a filter's memory or a
// burst across the seam continue there and the loop plays without a click.
class LoopSynth {
public:
    LoopSynth(int sampleRate, float seconds);
    // As ClipSynth::Tone (f0 gliding to f1), wrapping round the loop.
    void Tone(float start, float length, float f0, float f1, float gain, float decay, float harmonics = 0);
    // A noise burst low-passed by a one-pole filter (smooth 1 = white); `seed` picks the noise.
    void Noise(float start, float length, float gain, float decay, float smooth, unsigned seed);
    // Noise over the whole loop, low-passed with the filter's memory carried round the seam.
    void LoopedNoise(float gain, float smooth, unsigned seed);
    // The mix, scaled to a peak of `peak` (never above 0.9, so it never clips).
    std::vector<float> Done(float peak = 0.9f);

    int rate() const { return rate_; }
    std::size_t size() const { return out_.size(); }

private:
    float& At(std::size_t i) { return out_[i % out_.size()]; }
    int rate_;
    std::vector<float> out_;
};

}  // namespace game::art
