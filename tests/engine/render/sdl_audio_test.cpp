#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/fx/ClipLibrary.h"
#include "engine/render/SdlAudio.h"

namespace {

engine::AudioClip Tone(float seconds, int rate) {
    engine::AudioClip clip{std::vector<float>(static_cast<size_t>(seconds * static_cast<float>(rate))), rate};
    for (size_t i = 0; i < clip.samples.size(); ++i) clip.samples[i] = 0.5f * std::sin(static_cast<float>(i) * 0.05f);
    return clip;
}

// The output plays what the clip library holds, also clips registered or
// replaced after the device opened, at whatever rate they were made.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);  // the mixer runs without a sound card
        std::string error;
        if (!audio.Open(error)) GTEST_SKIP() << "no audio device: " << error;
    }
    engine::SdlAudio audio;
};

TEST_F(SdlAudioTest, PlaysClipsRegisteredAfterOpeningAndFollowsReplacements) {
    EXPECT_FALSE(audio.PlayOnce("test_later"));
    EXPECT_EQ(audio.ClipLength("test_later"), std::nullopt);

    // Made at half the device's usual rate: converted, the length in seconds kept.
    ASSERT_TRUE(engine::ClipLibrary::Register("test_later", Tone(2.0f, 22050)));
    ASSERT_TRUE(audio.ClipLength("test_later"));
    EXPECT_NEAR(*audio.ClipLength("test_later"), 2.0f, 1e-3f);
    audio.Play(7, "test_later", {});
    EXPECT_TRUE(audio.IsPlaying(7));

    // Replacing the clip stops what still sounds of the old one; the new one plays.
    ASSERT_TRUE(engine::ClipLibrary::Register("test_later", Tone(1.0f, 48000)));
    EXPECT_NEAR(*audio.ClipLength("test_later"), 1.0f, 1e-3f);
    EXPECT_TRUE(audio.PlayOnce("test_later"));
    EXPECT_FALSE(audio.IsPlaying(7));
    audio.Play(8, "test_later", {});
    EXPECT_TRUE(audio.IsPlaying(8));
    audio.Stop(8);
    EXPECT_FALSE(audio.IsPlaying(8));
}

}  // namespace
