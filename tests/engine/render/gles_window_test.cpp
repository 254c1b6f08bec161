// The renderer on an OpenGL ES 3.0 context, as phones run it (Mesa offers one on the desktop).
#include <gtest/gtest.h>

#include "LookCheck.h"
#include "RenderDemoRun.h"
#include "tests/support/TempDir.h"

namespace {

using render_test::ReadAll;

TEST(GlesWindow, TheDemoSceneDrawsOnAnEsContextAsOnTheDesktop) {
    REQUIRE_X_SERVER();
    testing_support::TempDir dir("render-gles");
    const auto shot = dir / "gles.png";
    const auto log = dir / "gles.log";
    // The assert ends the test when the demo exits with anything but 0, so a failed run is
    // reported with its log instead of as a screenshot that cannot be loaded.
    ASSERT_EQ(
        render_test::RunDemo("--gles --width 1280 --height 720 --frames 20 --screenshot '" + shot.string() + "'", log),
        0)
        << ReadAll(log);
    const std::string text = ReadAll(log);
    EXPECT_NE(text.find("OpenGL ES 3"), std::string::npos) << "the context is an ES one\n" << text;
    render_test::Image image;
    ASSERT_TRUE(render_test::LoadPng(shot, image)) << text;
    EXPECT_EQ(image.width, 1280);
    size_t bay = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* p = image.At(x, y);
            // Ranges rather than one exact colour let light and shadow vary the paint: (230, 190,
            // 60) counts, while white (255, 255, 255) is kept out by the upper limits on green and
            // blue.
            if (p[0] > 200 && p[1] > 150 && p[1] < 235 && p[2] < 140) ++bay;
        }
    EXPECT_GT(bay, 300u) << "the lit, shadowed scene is drawn, the bay on it";
    EXPECT_GT(render_test::GroundColours(image), 500u);
    EXPECT_LT(render_test::LargestFlatArea(image), 0.2);
    // Looks for the bare word, so a harmless log line that mentions it would fail here too.
    EXPECT_EQ(text.find("shader"), std::string::npos) << "every program compiled\n" << text;
}

}  // namespace
