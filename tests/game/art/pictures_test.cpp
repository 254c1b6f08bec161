/*
 * Checks the pictures that the game draws and registers at start-up. The first test looks each one
 * up by name, then probes single pixels for colour and transparency instead of comparing whole
 * images. The second covers a repeated registration. Both share the process-wide PictureLibrary,
 * so each calls RegisterGameArt itself and neither depends on the other having run.
 */
#include <gtest/gtest.h>

#include "engine/graphics/Picture.h"
#include "game/art/GameArt.h"

namespace {

using engine::PictureLibrary;

TEST(GamePicturesTest, TheSetIsDrawnByCodeWithTheExpectedShapes) {
    game::art::RegisterGameArt();
    for (const char* name :
         {"asphalt",    "bay",         "bay_arrow",  "road_line",     "wheel",         "wheel_rim",
          "heart",      "heart_empty", "coin",       "star",          "button",        "button_round",
          "arrow_left", "arrow_right", "arrow_up",   "icon_settings", "icon_sound_on", "icon_sound_off",
          "icon_pause", "icon_home",   "icon_retry", "pedal_gas",     "pedal_brake",   "circle",
          "ring",       "checker",     "stripes",    "gradient"}) {
        const engine::Picture* p = PictureLibrary::Find(name);
        ASSERT_TRUE(p) << name;
        EXPECT_GT(p->width, 0) << name;
        // Four bytes for each pixel, with no padding between rows.
        EXPECT_EQ(p->rgba.size(), size_t(p->width * p->height * 4)) << name;
    }
    const auto* heart = PictureLibrary::Find("heart");
    const glm::vec4 middle = heart->At(64, 64);
    EXPECT_GT(middle.r, 0.8f);
    EXPECT_LT(middle.g, 0.4f);
    EXPECT_EQ(heart->At(1, 1).a, 0.0f) << "corners are see-through";
    const glm::vec4 empty = PictureLibrary::Find("heart_empty")->At(64, 64);
    EXPECT_LT(std::abs(empty.r - empty.g), 0.1f) << "a lost heart is grey";
    const glm::vec4 coin = PictureLibrary::Find("coin")->At(90, 64);
    EXPECT_GT(coin.r, 0.9f);
    EXPECT_GT(coin.g, 0.6f);
    EXPECT_LT(coin.b, 0.3f);
    const auto* wheel = PictureLibrary::Find("wheel");
    EXPECT_EQ(wheel->At(2, 2).a, 0.0f);
    // Reads the pixel at (128, 20), which is 108 pixels along y from (128, 128).
    EXPECT_GT(wheel->At(128, 128 - 108).a, 0.9f) << "the rim is solid";
    // Ground textures tile; UI pictures do not.
    EXPECT_TRUE(PictureLibrary::Find("asphalt")->repeat);
    EXPECT_TRUE(PictureLibrary::Find("checker")->repeat);
    EXPECT_FALSE(PictureLibrary::Find("heart")->repeat);
    // The arrow points up: solid near the top middle, empty at the bottom corners.
    const auto* arrow = PictureLibrary::Find("arrow_up");
    EXPECT_GT(arrow->At(64, 20).a, 0.9f);
    EXPECT_EQ(arrow->At(10, 120).a, 0.0f);
    // The renderer's own pictures are not the game's to draw.
    EXPECT_EQ(PictureLibrary::Find("white"), nullptr);
    EXPECT_EQ(PictureLibrary::Find("particle"), nullptr);
}

TEST(GamePicturesTest, RegisteringAgainChangesNothing) {
    game::art::RegisterGameArt();
    // Read after the first registration, so the comparison below counts just the changes made from
    // here on.
    const auto revision = PictureLibrary::revision();
    // A picture put in place of one of the game's after start-up stays.
    ASSERT_TRUE(PictureLibrary::Register("gradient", {1, 1, {10, 20, 30, 255}, false}));
    // Must skip names already taken: overwriting would undo the 1 x 1 gradient, and registering
    // anything again would move the revision by more than the one step the replacement caused.
    game::art::RegisterGameArt();
    EXPECT_EQ(PictureLibrary::Find("gradient")->width, 1);
    EXPECT_EQ(PictureLibrary::revision(), revision + 1) << "only the replacement was registered";
}

}  // namespace
