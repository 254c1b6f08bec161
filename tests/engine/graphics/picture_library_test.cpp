/*
 * Exercises the library of named pictures, which is shared by the whole process; each test
 * therefore keeps to names of its own. Registering checks the pixels against the size, replaces
 * the old picture in place and raises a revision number that renderers can compare. A deferred
 * picture is a function that runs when the name is first looked up.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/graphics/Picture.h"

namespace {

using engine::Picture;
using engine::PictureLibrary;

// Four bytes go in per pixel with alpha at 255, so the byte count fits the size the library
// checks.
Picture Solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Picture p{w, h, {}, false};
    for (int i = 0; i < w * h; ++i) p.rgba.insert(p.rgba.end(), {r, g, b, 255});
    return p;
}

TEST(PictureLibraryTest, PicturesAreFoundByNameAndReplacingOneTellsRenderers) {
    EXPECT_EQ(PictureLibrary::Find("test_sign"), nullptr);
    auto before = PictureLibrary::revision();
    ASSERT_TRUE(PictureLibrary::Register("test_sign", Solid(1, 1, 255, 0, 0)));
    EXPECT_GT(PictureLibrary::revision(), before) << "renderers learn that textures must be uploaded again";
    const Picture* sign = PictureLibrary::Find("test_sign");
    ASSERT_TRUE(sign);
    // The picture is a single pixel, so (5, -3) is pulled back to (0, 0).
    EXPECT_EQ(sign->At(5, -3), glm::vec4(1, 0, 0, 1)) << "reads clamp to the edge";
    const auto names = PictureLibrary::Names();
    EXPECT_NE(std::find(names.begin(), names.end(), "test_sign"), names.end());

    before = PictureLibrary::revision();
    ASSERT_TRUE(PictureLibrary::Register("test_sign", Solid(2, 1, 0, 0, 255)));
    EXPECT_GT(PictureLibrary::revision(), before);
    EXPECT_EQ(PictureLibrary::Find("test_sign"), sign) << "a pointer held across the replacement stays good";
    // Read through the old pointer, which shows that the new picture was written into the same
    // object.
    EXPECT_EQ(sign->width, 2);
    EXPECT_EQ(sign->At(1, 0), glm::vec4(0, 0, 1, 1));
}

TEST(PictureLibraryTest, PixelsThatDoNotMatchTheSizeAreRefused) {
    struct Case {
        const char* what;
        Picture picture;
    };
    // A 2 by 2 picture needs 16 bytes and gets 8. For -1 by -4 the product is positive and 16
    // bytes do match it, so the sign itself has to be checked.
    const Case cases[] = {
        {"no pixels", {}},
        {"a row short", {2, 2, std::vector<std::uint8_t>(8, 255), false}},
        {"a negative size", {-1, -4, std::vector<std::uint8_t>(16, 255), false}},
    };
    ASSERT_TRUE(PictureLibrary::Register("test_kept", Solid(3, 3, 0, 255, 0)));
    for (const Case& c : cases) {
        const auto before = PictureLibrary::revision();
        EXPECT_FALSE(PictureLibrary::Register("test_kept", c.picture)) << c.what;
        // A refused picture must leave the revision alone, or renderers would upload textures
        // again for nothing.
        EXPECT_EQ(PictureLibrary::revision(), before) << c.what;
        EXPECT_EQ(PictureLibrary::Find("test_kept")->width, 3) << c.what << ": the good picture stays";
    }
}

TEST(PictureLibraryTest, ADeferredPictureIsDrawnOnceOnFirstUseAndABadDrawingIsRefused) {
    int drawn = 0;
    // The function keeps a reference to the local counter, so it has to run before this test
    // returns; the lookup below sees to that.
    PictureLibrary::RegisterDeferred("test_deferred", [&drawn] {
        ++drawn;
        return Solid(2, 2, 0, 255, 0);
    });
    const auto names = PictureLibrary::Names();
    EXPECT_NE(std::find(names.begin(), names.end(), "test_deferred"), names.end());
    EXPECT_EQ(drawn, 0) << "registering draws nothing";
    const Picture* p = PictureLibrary::Find("test_deferred");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->At(1, 1), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(PictureLibrary::Find("test_deferred"), p);
    EXPECT_EQ(drawn, 1);

    // Three bytes where 4 by 4 pixels need 64, so the lookup draws it, refuses it and answers
    // null.
    PictureLibrary::RegisterDeferred("test_deferred_bad", [] { return Picture{4, 4, {1, 2, 3}, false}; });
    EXPECT_EQ(PictureLibrary::Find("test_deferred_bad"), nullptr);
    ASSERT_TRUE(PictureLibrary::Register("test_deferred_bad", Solid(1, 1, 9, 9, 9)));
    EXPECT_NE(PictureLibrary::Find("test_deferred_bad"), nullptr) << "a good picture replaces a refused one";
}

}  // namespace
