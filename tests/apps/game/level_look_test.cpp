// Every level in the real window, as a player sees it at the start: a furnished
// world to the horizon (no empty plane or bare slab fills the view) and the HUD's
// captions outlined so they read over whatever is behind them.
#include <gtest/gtest.h>

#include <string>

#include "LookCheck.h"
#include "RenderDemoRun.h"
#include "engine/core/SettingsStore.h"
#include "tests/support/TempDir.h"

namespace {

using render_test::ReadAll;

// Plays the level's first four seconds in the window (on an OpenGL ES 3.0 context, as phones have, when
// `gles`) and checks the picture.
void CheckLevel(int level, bool gles) {
    testing_support::TempDir dir("level-look");
    const auto shot = dir / "level.png";
    const auto log = dir / "game.log";
    const std::string data = "--data-dir '" + (dir / "data").string() + "'";
    // A returning player: the first run answered the privacy popup of a fresh installation.
    ASSERT_EQ(render_test::RunProgram("truckpark", "--headless --frames 5 " + data, log), 0) << ReadAll(log);
    // ... who has rated the game already, so the rating prompt of later levels stays away from the view.
    {
        auto settings = engine::SettingsStore::Open(dir / "data" / "settings.sqlite");
        ASSERT_TRUE(settings && settings->SetInt("RatedApp", 1));
    }
    const std::string args = "--level " + std::to_string(level) + " --frames 240 " + data + (gles ? " --gles" : "") +
                             " --screenshot '" + shot.string() + "'";
    ASSERT_EQ(render_test::RunProgram("truckpark", args, log), 0) << ReadAll(log);
    render_test::Image image;
    ASSERT_TRUE(render_test::LoadPng(shot, image)) << ReadAll(log);

    EXPECT_LT(render_test::LargestFlatArea(image), 0.08) << "a large single-coloured area fills the view";
    EXPECT_GT(render_test::GroundColours(image), 1500u) << "the ground is textured and furnished";
    // "PARK IN THE BAY" (and the level's name) at the top of the screen.
    EXPECT_GT(render_test::OutlinedCaptionPixels(image, 0.3, 0.08, 0.7, 0.3), 150u) << "the HUD's captions";
    const std::string text = ReadAll(log);
    EXPECT_EQ(text.find("content:"), std::string::npos) << text;
    EXPECT_EQ(text.find("model '"), std::string::npos) << text;
}

class LevelLook : public ::testing::TestWithParam<int> {};

TEST_P(LevelLook, TheWorldIsFurnishedAndTheCaptionsRead) {
    REQUIRE_X_SERVER();
    CheckLevel(GetParam(), false);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelLook, ::testing::Range(1, 12));

TEST(LevelLookOnPhones, ALevelOnAnOpenGlEsContextLooksTheSame) {
    REQUIRE_X_SERVER();
    CheckLevel(6, true);
}

}  // namespace
