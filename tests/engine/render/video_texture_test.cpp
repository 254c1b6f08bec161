#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "RenderDemoRun.h"
#include "tests/engine/media/MediaTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using render_test::ReadAll;

struct Rgb {
    int r, g, b;
};

// Within a video encoder's colour error of the expected colour.
::testing::AssertionResult Near(const render_test::Image& image, double fx, double fy, Rgb want) {
    const int x = static_cast<int>(fx * image.width), y = static_cast<int>(fy * image.height);
    const unsigned char* p = image.At(x, y);
    if (std::abs(p[0] - want.r) < 60 && std::abs(p[1] - want.g) < 60 && std::abs(p[2] - want.b) < 60)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << x << ", " << y << ") from the top left: " << int(p[0]) << ","
                                         << int(p[1]) << "," << int(p[2]) << " instead of " << want.r << "," << want.g
                                         << "," << want.b;
}

// A video's pictures reach the screen upright and in time: its first second has four coloured
// quarters (red top left, blue top right, green bottom left, yellow bottom right), its second
// is magenta all over. A full-screen UI image draws the player's texture "video". Then a second
// video of another size (cyan left half, white right half) replaces it in the same texture.
TEST(VideoTexture, AUiImageShowsTheVideoUprightAndFollowsItsPictures) {
    REQUIRE_X_SERVER();
    REQUIRE_FFMPEG();
    testing_support::TempDir dir("video-texture");
    const auto video = dir / "quarters.mp4";
    ASSERT_TRUE(media_test::Ffmpeg(
        "-f lavfi -i \"color=c=red:s=32x32:r=10:d=1[a];color=c=blue:s=32x32:r=10:d=1[b];"
        "color=c=lime:s=32x32:r=10:d=1[c];color=c=yellow:s=32x32:r=10:d=1[d];color=c=magenta:s=64x64:r=10:d=1[e];"
        "[a][b]hstack[t];[c][d]hstack[u];[t][u]vstack[q];[q][e]concat=n=2:v=1:a=0\" -pix_fmt yuv420p",
        video));
    const auto small = dir / "halves.mp4";
    ASSERT_TRUE(
        media_test::Ffmpeg("-f lavfi -i \"color=c=cyan:s=20x20:r=10:d=1[a];color=c=white:s=20x20:r=10:d=1[b];"
                           "[a][b]hstack\" -pix_fmt yuv420p",
                           small));
    const auto early = dir / "early.png", late = dir / "late.png", other = dir / "other.png", log = dir / "video.log";
    for (const bool gles : {false, true}) {
        SCOPED_TRACE(gles ? "GL ES" : "desktop GL");
        ASSERT_EQ(render_test::RunProgram("video_demo",
                                          "--video '" + video.string() + "' --shot 0 '" + early.string() +
                                              "' --shot 1.3 '" + late.string() + "' --video '" + small.string() +
                                              "' --shot 0 '" + other.string() + "'" + (gles ? " --gles" : ""),
                                          log),
                  0)
            << ReadAll(log);
        const std::string text = ReadAll(log);
        EXPECT_NE(text.find("video texture 64x64"), std::string::npos) << "the texture has the video's size\n" << text;
        EXPECT_NE(text.find("video texture 40x20"), std::string::npos) << "and follows a new video's size\n" << text;
        EXPECT_EQ(text.find("is not known"), std::string::npos) << "no white stand-in was asked for\n" << text;
        // Uploads follow the pictures (10 a second), not the frames drawn (60 a second and more).
        const auto at = text.find(" at 1.");
        ASSERT_NE(at, std::string::npos) << text;
        const int uploads = std::atoi(text.c_str() + text.find(", ", at) + 2);
        EXPECT_GE(uploads, 10) << text;
        EXPECT_LE(uploads, 16) << text;

        render_test::Image first, second;
        ASSERT_TRUE(render_test::LoadPng(early, first)) << text;
        ASSERT_TRUE(render_test::LoadPng(late, second)) << text;
        EXPECT_TRUE(Near(first, 0.25, 0.25, {255, 0, 0}));
        EXPECT_TRUE(Near(first, 0.75, 0.25, {0, 0, 255}));
        EXPECT_TRUE(Near(first, 0.25, 0.75, {0, 255, 0}));
        EXPECT_TRUE(Near(first, 0.75, 0.75, {255, 255, 0}));
        for (const double fx : {0.25, 0.75})
            for (const double fy : {0.25, 0.75}) EXPECT_TRUE(Near(second, fx, fy, {255, 0, 255}));
        render_test::Image third;
        ASSERT_TRUE(render_test::LoadPng(other, third)) << text;
        for (const double fy : {0.25, 0.75}) {
            EXPECT_TRUE(Near(third, 0.25, fy, {0, 255, 255}));
            EXPECT_TRUE(Near(third, 0.75, fy, {255, 255, 255}));
        }
    }
}

}  // namespace
