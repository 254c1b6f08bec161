#include <gtest/gtest.h>

#include <set>

#include "RenderDemoRun.h"
#include "tests/support/TempDir.h"

namespace {

using render_test::ReadAll;

// Level 1 in the real window: the picture a player gets is full size, lit and
// textured, shows the bay and the driving controls, and the content loads without problems. (The
// hearts stay transparent until the wheel is first touched.)
TEST(GameWindow, LevelOneScreenshotShowsTheCourseTheBayAndTheHud) {
    REQUIRE_X_SERVER();
    testing_support::TempDir dir("game-window");
    const auto shot = dir / "level1.png";
    const auto log = dir / "game.log";
    // A returning player: the first run answered the privacy popup of a fresh installation.
    ASSERT_EQ(
        render_test::RunProgram("truckpark", "--headless --frames 5 --data-dir '" + (dir / "data").string() + "'", log),
        0)
        << ReadAll(log);
    const std::string args =
        "--level 1 --frames 240 --data-dir '" + (dir / "data").string() + "' --screenshot '" + shot.string() + "'";
    ASSERT_EQ(render_test::RunProgram("truckpark", args, log), 0) << ReadAll(log);
    render_test::Image image;
    ASSERT_TRUE(render_test::LoadPng(shot, image)) << ReadAll(log);
    EXPECT_EQ(image.width, 1280);
    EXPECT_EQ(image.height, 720);

    std::set<unsigned> colours;
    size_t bay = 0, wheel = 0, dark = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* p = image.At(x, y);
            colours.insert(unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2]);
            if (p[0] > 200 && p[1] > 150 && p[1] < 240 && p[2] < 140) ++bay;  // the bay's yellow paint
            // the steering wheel's dark rim, bottom left
            if (y > 400 && x < 340 && p[0] < 80 && p[1] < 90 && p[2] < 100) ++wheel;
            if (p[0] + p[1] + p[2] < 60) ++dark;
        }
    EXPECT_GT(colours.size(), 2000u);
    EXPECT_GT(bay, 200u) << "the parking bay is on screen";
    EXPECT_GT(wheel, 5000u) << "the steering wheel of the HUD is drawn";
    EXPECT_LT(dark, size_t(image.width * image.height) / 4);
    const std::string text = ReadAll(log);
    EXPECT_EQ(text.find("content:"), std::string::npos) << text;
}

// The game's own promise: a screenshot that could not be written exits 1.
TEST(GameWindow, ScreenshotOntoAFullDeviceExitsOne) {
    REQUIRE_X_SERVER();
    testing_support::TempDir dir("game-window");
    const auto log = dir / "game.log";
    const std::string args = "--level 1 --frames 2 --data-dir '" + (dir / "data").string() + "' --screenshot /dev/full";
    EXPECT_EQ(render_test::RunProgram("truckpark", args, log), 1) << ReadAll(log);
    EXPECT_NE(ReadAll(log).find("cannot write /dev/full"), std::string::npos) << ReadAll(log);
}

}  // namespace
