#include <gtest/gtest.h>

#include <climits>

#include "DemoHud.h"
#include "RenderDemoRun.h"
#include "engine/render/UiDrawList.h"
#include "tests/support/TempDir.h"

namespace {

using engine::CanvasScale;
using engine::UiDrawItem;

TEST(CanvasScaleTest, ScalesFromTheReferenceResolution) {
    const CanvasScale scale;
    EXPECT_NEAR(scale.ScaleFor({1920, 1080}), 1.0f, 1e-6f);
    EXPECT_NEAR(scale.ScaleFor({1280, 720}), 2.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(scale.ScaleFor({3840, 2160}), 2.0f, 1e-6f);
    // A wider screen than 16:9 blends width and height in log space: geometric mean at match 0.5.
    EXPECT_NEAR(scale.ScaleFor({2560, 1080}), std::sqrt(2560.0f / 1920.0f), 1e-5f);
    CanvasScale height = scale;
    height.match = 1;
    EXPECT_NEAR(height.CanvasSize({2560, 1080}).y, 1080, 1e-3f) << "matching the height keeps 1080 units tall";
    const glm::vec2 p = scale.ToScreen({300, 200}, {1600, 1000});
    EXPECT_LT(glm::length(scale.ToCanvas(p, {1600, 1000}) - glm::vec2(300, 200)), 1e-3f);
}

TEST(UiDrawItemTest, HitTestingFollowsRotation) {
    const UiDrawItem flat = UiDrawItem::Rect({100, 100}, {300, 140});
    EXPECT_TRUE(flat.Contains({290, 110}));
    EXPECT_FALSE(flat.Contains({200, 180}));
    // Turned 90 degrees about its centre (200, 120) it stands upright.
    const UiDrawItem turned = UiDrawItem::Rect({100, 100}, {300, 140}, 90);
    EXPECT_FALSE(turned.Contains({290, 110}));
    EXPECT_TRUE(turned.Contains({200, 200}));
    EXPECT_TRUE(turned.Contains({205, 45}));
    EXPECT_FALSE(turned.Contains({230, 120}));
}

// The probe is drawn in pure green: where the green pixels are is where a
// press must hit it, at every window size.
TEST(UiHitTest, DrawnProbeMatchesItsHitRectangleAtTwoWindowSizes) {
    if (const std::string problem = render_test::XServerProblem(); !problem.empty()) GTEST_SKIP() << problem;
    testing_support::TempDir dir("render-ui");
    for (const glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(1000, 800)}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        const auto shot = dir / "ui.png";
        ASSERT_EQ(render_test::RunDemo("--width " + std::to_string(size.x) + " --height " + std::to_string(size.y) +
                                           " --frames 3 --screenshot '" + shot.string() + "'",
                                       dir / "log.txt"),
                  0);
        render_test::Image image;
        ASSERT_TRUE(render_test::LoadPng(shot, image));
        ASSERT_EQ(image.width, size.x);
        ASSERT_EQ(image.height, size.y);
        int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const unsigned char* p = image.At(x, y);
                if (p[0] < 10 && p[1] > 245 && p[2] < 10) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
            }
        ASSERT_GE(x1, 0) << "the probe is on screen";
        // Pixel rows run top-down; screen points bottom-up.
        const glm::vec2 drawnMin(x0, size.y - 1 - y1), drawnMax(x1 + 1, size.y - y0);

        engine::UiDrawList items;
        demo::BuildHud(items, glm::vec2(size), 0, 0);
        const UiDrawItem& probe = items.back();
        ASSERT_EQ(probe.colour, demo::kProbeColour);
        EXPECT_NEAR(drawnMin.x, probe.corners[0].x, 1.5f);
        EXPECT_NEAR(drawnMin.y, probe.corners[0].y, 1.5f);
        EXPECT_NEAR(drawnMax.x, probe.corners[2].x, 1.5f);
        EXPECT_NEAR(drawnMax.y, probe.corners[2].y, 1.5f);
        // Presses inside the green hit; presses just outside miss.
        const glm::vec2 centre = (drawnMin + drawnMax) * 0.5f;
        EXPECT_TRUE(probe.Contains(centre));
        EXPECT_TRUE(probe.Contains(drawnMin + glm::vec2(2)));
        EXPECT_FALSE(probe.Contains(drawnMax + glm::vec2(3)));
        EXPECT_FALSE(probe.Contains(drawnMin - glm::vec2(3)));
        // In canvas units the hit lands inside the probe's layout rectangle.
        const CanvasScale scale;
        glm::vec2 mn, mx;
        demo::ProbeRect(scale, glm::vec2(size), mn, mx);
        const glm::vec2 c = scale.ToCanvas(centre, glm::vec2(size));
        EXPECT_GT(c.x, mn.x);
        EXPECT_LT(c.x, mx.x);
        EXPECT_GT(c.y, mn.y);
        EXPECT_LT(c.y, mx.y);
        EXPECT_NEAR((drawnMax.x - drawnMin.x) / scale.ScaleFor(glm::vec2(size)), demo::kProbeSize.x, 3.0f);
    }
}

}  // namespace
