#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/CanvasScale.h"

namespace {

using engine::ui::CanvasScale;

TEST(CanvasScaleTest, ScalesFromTheReferenceResolution) {
    struct Case {
        glm::vec2 screen;
        float match;
        float scale;
    };
    const Case cases[] = {
        {{1920, 1080}, 0.5f, 1},
        {{1280, 720}, 0.5f, 2.0f / 3},
        {{3840, 2160}, 0.5f, 2},
        // Wider than 16:9 blends width and height in log space: the geometric mean at match 0.5.
        {{2560, 1080}, 0.5f, std::sqrt(2560.0f / 1920.0f)},
        {{2560, 1080}, 1, 1},
        {{2560, 1080}, 0, 2560.0f / 1920},
        {{2560, 1080}, 7, 1},  // match is clamped
        // No area: left unscaled rather than infinite or NaN.
        {{0, 1080}, 0.5f, 1},
        {{1920, -5}, 0.5f, 1},
        {{NAN, 1080}, 0.5f, 1},
    };
    for (const Case& c : cases) {
        const CanvasScale scale{{1920, 1080}, c.match};
        EXPECT_NEAR(scale.ScaleFor(c.screen), c.scale, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
    const CanvasScale noArea{{0, 1080}};
    EXPECT_EQ(noArea.ScaleFor({1920, 1080}), 1.0f) << "a reference without area";
    const CanvasScale height{{1920, 1080}, 1};
    EXPECT_NEAR(height.CanvasSize({2560, 1080}).y, 1080, 1e-3f) << "matching the height keeps 1080 units tall";
}

}  // namespace
