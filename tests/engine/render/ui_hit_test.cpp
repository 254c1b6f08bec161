#include <gtest/gtest.h>

#include <climits>

#include "DemoHud.h"
#include "RenderDemoRun.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "tests/support/TempDir.h"

namespace {

struct Box {
    glm::vec2 min, max;  // screen points, origin bottom-left
    bool found = false;
};

// The bounds of the pixels of one pure colour, as screen points (pixel rows run top-down).
Box PixelsOf(const render_test::Image& image, glm::vec4 colour) {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
    auto near = [](unsigned char v, float c) { return c > 0.5f ? v > 245 : v < 10; };
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* p = image.At(x, y);
            if (near(p[0], colour.r) && near(p[1], colour.g) && near(p[2], colour.b)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
    if (x1 < 0) return {};
    return {{x0, image.height - 1 - y1}, {x1 + 1, image.height - y0}, true};
}

// The demo draws engine/ui's items as they stand: where the green probe's
// pixels are is where its layout rectangle is and where a press hits it, and
// the blue rectangle shows only inside its mask, at every window size.
TEST(UiHitTest, DrawnProbesMatchTheirLayoutAndHitRectanglesAtTwoWindowSizes) {
    REQUIRE_X_SERVER();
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

        // The same HUD laid out headless for this screen.
        engine::World world;
        const demo::Hud hud = demo::BuildHud(world);
        engine::ui::UISystem& ui = engine::ui::UISystem::Of(world);
        ui.SetScreenSize(glm::vec2(size));
        ui.Refresh();

        const Box green = PixelsOf(image, demo::kProbeColour);
        ASSERT_TRUE(green.found) << "the probe is on screen";
        const auto corners = hud.probe->GetComponent<engine::ui::RectTransform>()->ScreenCorners();  // BL, TL, TR, BR
        EXPECT_NEAR(green.min.x, corners[0].x, 1.5f);
        EXPECT_NEAR(green.min.y, corners[0].y, 1.5f);
        EXPECT_NEAR(green.max.x, corners[2].x, 1.5f);
        EXPECT_NEAR(green.max.y, corners[2].y, 1.5f);
        const float scale = (corners[2].x - corners[0].x) / demo::kProbeSize.x;
        EXPECT_NEAR((green.max.x - green.min.x) / scale, demo::kProbeSize.x, 3.0f);
        // Presses inside the green hit the probe; presses just outside miss it.
        EXPECT_EQ(ui.Raycast((green.min + green.max) * 0.5f), hud.probe);
        EXPECT_EQ(ui.Raycast(green.min + glm::vec2(2)), hud.probe);
        EXPECT_NE(ui.Raycast(green.max + glm::vec2(3)), hud.probe);
        EXPECT_NE(ui.Raycast(green.min - glm::vec2(3)), hud.probe);

        const Box blue = PixelsOf(image, demo::kMaskedColour);
        ASSERT_TRUE(blue.found) << "the masked rectangle shows inside its mask";
        const engine::ui::Rect mask = hud.mask->GetComponent<engine::ui::RectTransform>()->ScreenBounds();
        const engine::ui::Rect masked = hud.masked->GetComponent<engine::ui::RectTransform>()->ScreenBounds();
        ASSERT_GT(masked.max().y, mask.max().y + 20) << "the rectangle reaches past its mask";
        EXPECT_NEAR(blue.min.x, mask.min.x, 1.5f);
        EXPECT_NEAR(blue.min.y, mask.min.y, 1.5f);
        EXPECT_NEAR(blue.max.x, mask.max().x, 1.5f);
        EXPECT_NEAR(blue.max.y, mask.max().y, 1.5f) << "nothing drawn above the mask";
    }
}

}  // namespace
