#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "RenderDemoRun.h"
#include "tests/support/TempDir.h"

namespace {

using render_test::ReadAll;

TEST(RenderSmokeTest, DemoSceneScreenshotIsFullSizeColourfulAndShowsTheBay) {
    REQUIRE_X_SERVER();
    testing_support::TempDir dir("render-smoke");
    const auto shot = dir / "demo.png";
    const auto log = dir / "demo.log";
    ASSERT_EQ(render_test::RunDemo("--width 1280 --height 720 --frames 20 --screenshot '" + shot.string() + "'", log),
              0)
        << ReadAll(log);
    render_test::Image image;
    ASSERT_TRUE(render_test::LoadPng(shot, image)) << ReadAll(log);
    EXPECT_EQ(image.width, 1280);
    EXPECT_EQ(image.height, 720);

    std::set<unsigned> colours;
    size_t bay = 0, dark = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* p = image.At(x, y);
            colours.insert(unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2]);
            // The bay's yellow paint, whatever the light does to it.
            if (p[0] > 200 && p[1] > 150 && p[1] < 235 && p[2] < 140) ++bay;
            if (p[0] + p[1] + p[2] < 60) ++dark;
        }
    EXPECT_GT(colours.size(), 2000u) << "a lit, textured scene has many distinct colours";
    EXPECT_GT(bay, 300u) << "the parking bay's colour is on screen";
    EXPECT_LT(dark, size_t(image.width * image.height) / 4) << "the frame is not mostly black";
    // The log names the GL version the window got and no content problems.
    const std::string text = ReadAll(log);
    EXPECT_NE(text.find("OpenGL"), std::string::npos) << text;
    EXPECT_EQ(text.find("content:"), std::string::npos) << text;
    EXPECT_EQ(text.find("is not known"), std::string::npos) << "every picture the scene names exists\n" << text;
}

// A screenshot that cannot be written fails the run with exit code 1 and says why.
TEST(RenderSmokeTest, ScreenshotThatCannotBeWrittenFailsWithAnExitCode) {
    REQUIRE_X_SERVER();
    testing_support::TempDir dir("render-smoke");
    const auto log = dir / "demo.log";
    for (const std::string& target : {(dir / "no/such/dir/x.png").string(), std::string("/dev/full")}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(render_test::RunDemo("--frames 2 --no-ui --screenshot '" + target + "'", log), 1) << ReadAll(log);
        const std::string text = ReadAll(log);
        EXPECT_NE(text.find("screenshot: cannot write " + target), std::string::npos) << text;
        EXPECT_EQ(text.find("screenshot written"), std::string::npos) << text;
    }
}

// Without a virtual X server the window tests skip on a developer's machine
// but fail under CI. Shown by running one of them again in a child whose PATH
// holds no xvfb-run.
TEST(RenderSmokeTest, WithoutAnXServerWindowTestsSkipHereButFailUnderCi) {
    testing_support::TempDir dir("render-smoke");
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    const auto log = dir / "child.log";
    auto run = [&](const std::string& ci) {
        const std::string command = "env " + ci + " PATH=/nonexistent '" + self.string() +
                                    "' --gtest_filter=RenderSmokeTest.ScreenshotThatCannotBeWrittenFailsWithAnExitCode"
                                    " >'" +
                                    log.string() + "' 2>&1";
        return std::system(command.c_str());
    };
    const int here = run("-u CI");
    EXPECT_EQ(here, 0) << ReadAll(log);
    EXPECT_NE(ReadAll(log).find("[  SKIPPED ]"), std::string::npos) << ReadAll(log);
    EXPECT_NE(ReadAll(log).find("xvfb-run is not installed"), std::string::npos) << ReadAll(log);
    const int underCi = run("CI=true");
    EXPECT_NE(underCi, 0) << ReadAll(log);
    EXPECT_NE(ReadAll(log).find("[  FAILED  ]"), std::string::npos) << ReadAll(log);
    EXPECT_NE(ReadAll(log).find("CI=true"), std::string::npos) << ReadAll(log);
}

}  // namespace
