/*
 * Registers generated tones with ClipLibrary and reads them back through Find, checking that the
 * name table, the resampler and deferred creation keep their promises. The library is reached
 * through static calls, so the tests use names of their own and compare its revision instead of
 * expecting a fixed number. Sine builds the input clips, and ZeroCrossings measures pitch without
 * a frequency analysis.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/fx/ClipLibrary.h"

namespace {

using engine::AudioClip;
using engine::ClipLibrary;

AudioClip Sine(float hz, float seconds, int rate) {
    // Rounded because a product such as 0.3f * 44100 may land just under a whole number, and
    // truncation would then drop a sample.
    AudioClip clip{std::vector<float>(static_cast<size_t>(std::lround(seconds * static_cast<float>(rate)))), rate};
    for (size_t i = 0; i < clip.samples.size(); ++i)
        clip.samples[i] = std::sin(6.2831853f * hz * static_cast<float>(i) / static_cast<float>(rate));
    return clip;
}

// Zero counts as positive, so a sample of exactly 0 between two signs is one crossing, not two. A
// 440 Hz tone of 0.3 s has 132 cycles and so about 264 crossings at any of the rates used here.
int ZeroCrossings(const std::vector<float>& s) {
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

TEST(ClipLibraryTest, ClipsAreFoundByNameAndAReplacedClipLivesOnForItsHolders) {
    EXPECT_EQ(ClipLibrary::Find("test_horn"), nullptr);
    const auto before = ClipLibrary::revision();
    ASSERT_TRUE(ClipLibrary::Register("test_horn", Sine(440, 0.5f, 22050)));
    EXPECT_GT(ClipLibrary::revision(), before);
    // Held across the replacement below: the old clip must keep its 0.5 s while a new Find already
    // sees 0.25 s.
    const auto held = ClipLibrary::Find("test_horn");
    ASSERT_TRUE(held);
    EXPECT_FLOAT_EQ(held->seconds(), 0.5f);
    const auto names = ClipLibrary::Names();
    EXPECT_NE(std::find(names.begin(), names.end(), "test_horn"), names.end());

    ASSERT_TRUE(ClipLibrary::Register("test_horn", Sine(440, 0.25f, 44100)));
    EXPECT_FLOAT_EQ(ClipLibrary::Find("test_horn")->seconds(), 0.25f);
    EXPECT_FLOAT_EQ(held->seconds(), 0.5f) << "a sound still playing keeps its samples";

    // No samples, a zero rate and a negative rate: each is refused on its own, though the name is
    // already taken by a good clip.
    for (const AudioClip& bad : {AudioClip{{}, 44100}, AudioClip{{0.1f, 0.2f}, 0}, AudioClip{{0.1f}, -8000}})
        EXPECT_FALSE(ClipLibrary::Register("test_horn", bad)) << bad.samples.size() << " at " << bad.sampleRate;
    EXPECT_FLOAT_EQ(ClipLibrary::Find("test_horn")->seconds(), 0.25f) << "refused clips replace nothing";
}

TEST(ClipLibraryTest, ResamplingKeepsLengthPitchAndLevel) {
    struct Case {
        int from, to;
    };
    for (const Case c :
         {Case{44100, 22050}, Case{22050, 44100}, Case{44100, 48000}, Case{48000, 44100}, Case{44100, 44100}}) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        const AudioClip source = Sine(440, 0.3f, c.from);
        const AudioClip out = source.Resampled(c.to);
        EXPECT_EQ(out.sampleRate, c.to);
        // The length may be off by one output sample, since the sample count has to be whole.
        EXPECT_NEAR(out.seconds(), source.seconds(), 1.0f / static_cast<float>(c.to));
        EXPECT_NEAR(ZeroCrossings(out.samples), ZeroCrossings(source.samples), 2) << "the same pitch";
        float peak = 0;
        for (float v : out.samples) peak = std::max(peak, std::abs(v));
        EXPECT_NEAR(peak, 1.0f, 0.02f) << "the same level";
    }
    // A constant must come out constant, the first and last samples included, where a resampler
    // has no neighbour on one side.
    const AudioClip flat = AudioClip{std::vector<float>(100, 0.25f), 8000}.Resampled(11025);
    for (float v : flat.samples) ASSERT_FLOAT_EQ(v, 0.25f);
}

TEST(ClipLibraryTest, ADeferredClipIsMadeOnceOnFirstUseAndAnEmptyOneIsRefused) {
    int made = 0;
    ClipLibrary::RegisterDeferred("test_deferred", [&made] {
        ++made;
        return AudioClip{std::vector<float>(441, 0.5f), 44100};
    });
    EXPECT_EQ(made, 0);
    const auto clip = ClipLibrary::Find("test_deferred");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->seconds(), 0.01f, 1e-6f);
    // The same pointer, not merely an equal clip: the second lookup reuses what the first one
    // made.
    EXPECT_EQ(ClipLibrary::Find("test_deferred"), clip);
    EXPECT_EQ(made, 1);
    ClipLibrary::RegisterDeferred("test_deferred_empty", [] { return AudioClip{}; });
    EXPECT_EQ(ClipLibrary::Find("test_deferred_empty"), nullptr);
}

}  // namespace
