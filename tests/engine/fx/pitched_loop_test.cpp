// A looping clip read at a changing pitch: the note moves with the pitch, the
// loop's seam and every pitch change run on without a jump, and nothing gets
// louder than the clip itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/fx/AudioBackend.h"
#include "engine/fx/PitchedLoop.h"

namespace {

// 100 cycles of a sine in 4410 samples: a 1 kHz tone at 44.1 kHz, seamless.
std::vector<float> Sine() {
    std::vector<float> s(4410);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 0.8f * static_cast<float>(std::sin(2 * M_PI * 100.0 * static_cast<double>(i) / 4410.0));
    return s;
}

int Crossings(const std::vector<float>& s) {
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

float LargestStep(const std::vector<float>& s) {
    float step = 0;
    for (size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
    return step;
}

TEST(PitchedLoop, TheNoteFollowsThePitch) {
    const std::vector<float> loop = Sine();
    struct Case {
        double pitch;
        int crossings;  // in a second: two per cycle
    };
    for (const Case c : {Case{1.0, 2000}, Case{0.7, 1400}, Case{1.5, 3000}, Case{3.0, 6000}}) {
        engine::PitchedLoop reader;
        std::vector<float> out(44100);
        reader.Render(loop, c.pitch, out);
        EXPECT_NEAR(Crossings(out), c.crossings, 2) << "pitch " << c.pitch;
        const float peak = std::abs(
            *std::max_element(out.begin(), out.end(), [](float a, float b) { return std::abs(a) < std::abs(b); }));
        EXPECT_LE(peak, 0.8f + 1e-5f) << "never louder than the clip";
    }
}

TEST(PitchedLoop, PitchChangesBetweenBuffersAndTheSeamRunOnSmoothly) {
    const std::vector<float> loop = Sine();
    engine::PitchedLoop reader;
    std::vector<float> all;
    // Buffers of 512 at a pitch rising from 0.6 to 2.4 and back, many times round the loop.
    for (int b = 0; b < 200; ++b) {
        std::vector<float> buffer(512);
        reader.Render(loop, 1.5 + 0.9 * std::sin(b * 0.1), buffer);
        all.insert(all.end(), buffer.begin(), buffer.end());
    }
    // A 1 kHz sine of 0.8 moves at most 0.8 * 2π * 1000 / 44100 per sample at pitch 1.
    const float smooth = 0.8f * 2 * static_cast<float>(M_PI) * 1000 / 44100;
    EXPECT_LT(LargestStep(all), smooth * 2.4f * 1.05f);
    EXPECT_GE(reader.position(), 0.0);
    EXPECT_LT(reader.position(), static_cast<double>(loop.size()));
}

TEST(PitchedLoop, NoPitchOrNoClipIsSilence) {
    const std::vector<float> loop = Sine();
    engine::PitchedLoop reader;
    std::vector<float> out(64, 1.0f);
    reader.Render(loop, 0.0, out);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0; }));
    std::fill(out.begin(), out.end(), 1.0f);
    reader.Render({}, 1.0, out);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0; }));
}

TEST(RecordingAudioBackend, KeepsATallyPerClipWithTheLoopsPitchAndVolumeRange) {
    engine::RecordingAudioBackend recorder;
    recorder.Play(1, "engine", {0.4f, 0.7f, true, false});
    for (int i = 0; i < 2000; ++i)  // far more than the kept requests
        recorder.Update(1,
                        {0.4f + 0.0002f * static_cast<float>(i), 0.7f + 0.001f * static_cast<float>(i), true, false});
    recorder.Play(2, "coin", {1, 1, false, false});
    recorder.Update(2, {1, 5, false, false});  // not a loop: not followed
    recorder.Stop(1);
    recorder.Update(1, {1, 9, true, false});  // stopped: no longer the engine's
    recorder.Play(3, "coin", {0.5f, 1, false, false});

    const auto* engineLoop = recorder.Stats("engine");
    ASSERT_NE(engineLoop, nullptr);
    EXPECT_EQ(engineLoop->plays, 1u);
    EXPECT_FLOAT_EQ(engineLoop->minPitch, 0.7f);
    EXPECT_NEAR(engineLoop->maxPitch, 0.7f + 1.999f, 1e-3f);
    EXPECT_NEAR(engineLoop->maxVolume, 0.4f + 0.3998f, 1e-4f);
    const auto* coin = recorder.Stats("coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->plays, 2u);
    EXPECT_FLOAT_EQ(coin->maxPitch, 1.0f);
    EXPECT_FLOAT_EQ(coin->minVolume, 0.5f);
    EXPECT_EQ(recorder.Stats("win"), nullptr);
    EXPECT_EQ(recorder.PlayedClips(), (std::vector<std::string>{"coin", "coin"})) << "the engine's play was dropped";
}

}  // namespace
