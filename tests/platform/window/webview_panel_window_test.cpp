#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/engine/media/MediaTestSupport.h"
#include "tests/engine/render/RenderDemoRun.h"
#include "tests/support/TempDir.h"

namespace {

using render_test::ReadAll;

// The panel demo showing a full-screen advert whose creative is a lime video of `size` ("WxH"); the
// screenshot once its first picture is in, and the demo's log.
struct PanelShot {
    render_test::Image image;
    std::string log;
};
PanelShot ShootLimeVideo(const std::string& size) {
    PanelShot shot;
    testing_support::TempDir dir("webview-window");
    const auto video = dir / "clip.mp4";
    EXPECT_TRUE(media_test::Ffmpeg("-f lavfi -i color=c=lime:s=" + size + ":r=10:d=1 -pix_fmt yuv420p", video));
    const auto png = dir / "panel.png", log = dir / "panel.log";
    EXPECT_EQ(render_test::RunProgram("webview_panel_demo",
                                      "--creative '" + video.string() + "' --screenshot '" + png.string() + "'", log),
              0);
    shot.log = ReadAll(log);
    EXPECT_TRUE(render_test::LoadPng(png, shot.image)) << shot.log;
    return shot;
}
bool Lime(const unsigned char* p) { return p[0] < 80 && p[1] > 180 && p[2] < 80; }

// Once the video's first picture is in, the middle of the window shows the video (not the
// placeholder over the dark backdrop), with the banner strip below.
TEST(WebViewPanelWindow, AVideoCreativeIsDrawnFromItsPlayer) {
    REQUIRE_X_SERVER();
    REQUIRE_FFMPEG();
    const PanelShot shot = ShootLimeVideo("160x90");
    ASSERT_GT(shot.image.width, 0) << shot.log;
    EXPECT_NE(shot.log.find("video shown"), std::string::npos) << shot.log;
    EXPECT_TRUE(Lime(shot.image.At(shot.image.width / 2, shot.image.height / 3)));
}

// A tall video in the wide creative area keeps its shape: lime in the middle, the backdrop beside it.
TEST(WebViewPanelWindow, AVideoKeepsItsShapeInsideTheCreativeArea) {
    REQUIRE_X_SERVER();
    REQUIRE_FFMPEG();
    const PanelShot shot = ShootLimeVideo("40x160");
    const auto& image = shot.image;
    ASSERT_GT(image.width, 0) << shot.log;
    EXPECT_TRUE(Lime(image.At(image.width / 2, image.height / 3)));
    EXPECT_FALSE(Lime(image.At(image.width / 2 + image.width / 4, image.height / 3))) << "the video was stretched";
    EXPECT_FALSE(Lime(image.At(image.width / 2 - image.width / 4, image.height / 3))) << "the video was stretched";
}

}  // namespace
