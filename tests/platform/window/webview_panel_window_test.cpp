#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/engine/media/MediaTestSupport.h"
#include "tests/engine/render/RenderDemoRun.h"
#include "tests/support/TempDir.h"

namespace {

using render_test::ReadAll;

// The full-screen advert with a green video creative: once its first picture is in, the middle of the
// window shows the video (not the placeholder over the dark backdrop), with the banner strip below.
TEST(WebViewPanelWindow, AVideoCreativeIsDrawnFromItsPlayer) {
    REQUIRE_X_SERVER();
    REQUIRE_FFMPEG();
    testing_support::TempDir dir("webview-window");
    const auto video = dir / "clip.mp4";
    ASSERT_TRUE(media_test::Ffmpeg("-f lavfi -i color=c=lime:s=160x90:r=10:d=1 -pix_fmt yuv420p", video));
    const auto shot = dir / "panel.png", log = dir / "panel.log";
    ASSERT_EQ(render_test::RunProgram("webview_panel_demo",
                                      "--creative '" + video.string() + "' --screenshot '" + shot.string() + "'", log),
              0)
        << ReadAll(log);
    const std::string text = ReadAll(log);
    EXPECT_NE(text.find("video shown"), std::string::npos) << text;
    render_test::Image image;
    ASSERT_TRUE(render_test::LoadPng(shot, image)) << text;
    const unsigned char* middle = image.At(image.width / 2, image.height / 3);
    EXPECT_LT(middle[0], 80);
    EXPECT_GT(middle[1], 180);
    EXPECT_LT(middle[2], 80);
}

// A tall video in the wide creative area keeps its shape: lime in the middle, the backdrop beside it.
TEST(WebViewPanelWindow, AVideoKeepsItsShapeInsideTheCreativeArea) {
    REQUIRE_X_SERVER();
    REQUIRE_FFMPEG();
    testing_support::TempDir dir("webview-window-tall");
    const auto video = dir / "tall.mp4";
    ASSERT_TRUE(media_test::Ffmpeg("-f lavfi -i color=c=lime:s=40x160:r=10:d=1 -pix_fmt yuv420p", video));
    const auto shot = dir / "panel.png", log = dir / "panel.log";
    ASSERT_EQ(render_test::RunProgram("webview_panel_demo",
                                      "--creative '" + video.string() + "' --screenshot '" + shot.string() + "'", log),
              0)
        << ReadAll(log);
    render_test::Image image;
    ASSERT_TRUE(render_test::LoadPng(shot, image)) << ReadAll(log);
    const auto lime = [](const unsigned char* p) { return p[0] < 80 && p[1] > 180 && p[2] < 80; };
    EXPECT_TRUE(lime(image.At(image.width / 2, image.height / 3)));
    EXPECT_FALSE(lime(image.At(image.width / 2 + image.width / 4, image.height / 3))) << "the video was stretched";
    EXPECT_FALSE(lime(image.At(image.width / 2 - image.width / 4, image.height / 3))) << "the video was stretched";
}

}  // namespace
