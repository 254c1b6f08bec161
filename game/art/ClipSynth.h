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

}  // namespace game::art
