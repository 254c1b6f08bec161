/*
 * Checks the synthesized sound effects first as raw samples, for length, loudness, quiet ends and
 * mutual difference, and then as entries in the engine's clip library once the game has registered
 * its art. ClipNames drives both tests, so an added name is covered at once, but the expected
 * count of six must then change too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/fx/ClipLibrary.h"
#include "game/art/Clips.h"
#include "game/art/GameArt.h"

namespace {

TEST(GameClipsTest, EveryClipIsShortCleanAndDistinct) {
    constexpr int rate = 44100;
    std::vector<std::vector<float>> clips;
    for (const std::string& name : game::art::ClipNames()) {
        const auto s = game::art::SynthesizeClip(name, rate);
        ASSERT_FALSE(s.empty()) << name;
        // One float is one sample, so at 44100 per second the limits below mean more than 1764 and
        // fewer than 66150 samples.
        const float seconds = static_cast<float>(s.size()) / rate;
        EXPECT_GT(seconds, 0.04f) << name;
        EXPECT_LT(seconds, 1.5f) << name << " is a short effect";
        float peak = 0, energy = 0;
        for (float v : s) {
            ASSERT_TRUE(std::isfinite(v)) << name;
            peak = std::max(peak, std::abs(v));
            energy += v * v;
        }
        EXPECT_LE(peak, 0.9f + 1e-4f) << name << " never clips";
        // Root mean square of the samples; a lone spike in a silent clip would pass a peak test
        // but not this one.
        EXPECT_GT(std::sqrt(energy / s.size()), 0.02f) << name << " is audible";
        // Envelopes start and end at silence, so no click at either end.
        EXPECT_LT(std::abs(s.front()), 0.05f) << name;
        EXPECT_LT(std::abs(s.back()), 0.02f) << name;
        clips.push_back(s);
    }
    EXPECT_EQ(clips.size(), 6u);
    // Compares each pair once, which makes 15 comparisons for six clips.
    for (size_t i = 0; i < clips.size(); ++i)
        for (size_t j = i + 1; j < clips.size(); ++j) EXPECT_NE(clips[i], clips[j]);
    EXPECT_TRUE(game::art::SynthesizeClip("no-such-sound", rate).empty());
    // The length in seconds does not depend on the rate.
    EXPECT_NEAR(static_cast<double>(game::art::SynthesizeClip("coin", 22050).size()),
                game::art::SynthesizeClip("coin", 44100).size() / 2.0, 4);
}

TEST(GameClipsTest, RegisteringTheArtPutsEveryClipInTheEnginesLibrary) {
    game::art::RegisterGameArt();
    for (const std::string& name : game::art::ClipNames()) {
        const auto clip = engine::ClipLibrary::Find(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->sampleRate, game::art::kClipRate) << name;
        EXPECT_EQ(clip->samples, game::art::SynthesizeClip(name, game::art::kClipRate)) << name;
    }
}

}  // namespace
