/*
 * Checks the shared picture library by looking pictures up by name and sampling single pixels,
 * first for the set drawn by code and then for a picture registered by the test itself. The
 * library is reached through static calls and keeps its contents between tests in one process.
 * Both tests therefore call RegisterBuiltIns themselves and can run alone or in either order.
 */
#include <gtest/gtest.h>

#include "engine/render/Pictures.h"

namespace {

using engine::PictureLibrary;

TEST(PicturesTest, BuiltInSetIsDrawnByCodeWithTheExpectedShapes) {
    PictureLibrary::RegisterBuiltIns();
    for (const char* name : {"white", "asphalt", "bay", "bay_arrow", "road_line", "wheel", "wheel_rim", "heart", "heart_empty",
                             "coin", "star", "button", "button_round", "arrow_left", "arrow_right", "arrow_up",
                             "icon_settings", "icon_sound_on", "icon_sound_off", "icon_pause", "icon_home", "icon_retry",
                             "pedal_gas", "pedal_brake", "circle", "ring", "checker", "stripes", "particle", "gradient"}) {
        const engine::Picture* p = PictureLibrary::Find(name);
        // Stops the test at a missing name, since the next lines read through the pointer.
        ASSERT_TRUE(p) << name;
        EXPECT_GT(p->width, 0) << name;
        // Four bytes per pixel with no row padding, so a 128 by 128 picture must hold 65536 bytes.
        EXPECT_EQ(p->rgba.size(), size_t(p->width * p->height * 4)) << name;
    }
    const auto* heart = PictureLibrary::Find("heart");
    const glm::vec4 middle = heart->At(64, 64);
    EXPECT_GT(middle.r, 0.8f);
    EXPECT_LT(middle.g, 0.4f);
    EXPECT_EQ(heart->At(1, 1).a, 0.0f) << "corners are see-through";
    const glm::vec4 coin = PictureLibrary::Find("coin")->At(90, 64);
    EXPECT_GT(coin.r, 0.9f);
    EXPECT_GT(coin.g, 0.6f);
    EXPECT_LT(coin.b, 0.3f);
    const auto* wheel = PictureLibrary::Find("wheel");
    EXPECT_EQ(wheel->At(2, 2).a, 0.0f);
    // Row 20 in the middle column, 108 pixels above (128, 128), because rows count downwards from
    // the top.
    EXPECT_GT(wheel->At(128, 128 - 108).a, 0.9f) << "the rim is solid";
    // Ground textures tile; UI pictures do not.
    EXPECT_TRUE(PictureLibrary::Find("asphalt")->repeat);
    EXPECT_FALSE(PictureLibrary::Find("heart")->repeat);
    // The arrow points up: solid near the top middle, empty at the bottom corners.
    const auto* arrow = PictureLibrary::Find("arrow_up");
    EXPECT_GT(arrow->At(64, 20).a, 0.9f);
    EXPECT_EQ(arrow->At(10, 120).a, 0.0f);
}

TEST(PicturesTest, GamePicturesReplaceBuiltInsByName) {
    PictureLibrary::RegisterBuiltIns();
    // Only growth from this value is checked, as the count depends on what was registered earlier
    // in the process.
    const auto before = PictureLibrary::revision();
    engine::Picture red{1, 1, {255, 0, 0, 255}, false};
    PictureLibrary::Register("test_red", red);
    EXPECT_GT(PictureLibrary::revision(), before) << "renderers learn that textures must be uploaded again";
    ASSERT_TRUE(PictureLibrary::Find("test_red"));
    // The picture is a single pixel, so (5, 5) reads (0, 0), and its bytes 255, 0, 0, 255 come
    // back as 1, 0, 0, 1.
    EXPECT_EQ(PictureLibrary::Find("test_red")->At(5, 5), glm::vec4(1, 0, 0, 1)) << "reads clamp to the edge";
    EXPECT_EQ(PictureLibrary::Find("no_such_picture"), nullptr);
    PictureLibrary::RegisterBuiltIns();  // a second call keeps what is there
    EXPECT_EQ(PictureLibrary::Find("test_red")->width, 1);
}

}  // namespace
