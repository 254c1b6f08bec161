#include <gtest/gtest.h>

#include "engine/graphics/Picture.h"
#include "engine/render/RendererPictures.h"

namespace {

using engine::PictureLibrary;

// Nothing else in this test program registers pictures in its own process.
TEST(RendererPicturesTest, PlainWhiteAndTheSoftDotFillOnlyTheNamesThatAreFree) {
    engine::RegisterRendererPictures();
    const engine::Picture* white = PictureLibrary::Find("white");
    ASSERT_TRUE(white);
    EXPECT_TRUE(white->repeat) << "plain-coloured surfaces tile it";
    for (int y = 0; y < white->height; ++y)
        for (int x = 0; x < white->width; ++x) EXPECT_EQ(white->At(x, y), glm::vec4(1)) << x << "," << y;

    const engine::Picture* dot = PictureLibrary::Find("particle");
    ASSERT_TRUE(dot);
    const glm::vec4 middle = dot->At(dot->width / 2, dot->height / 2);
    EXPECT_EQ(glm::vec3(middle), glm::vec3(1));
    EXPECT_GT(middle.a, 0.95f);
    EXPECT_EQ(dot->At(0, 0).a, 0.0f) << "clear at the rim";
    EXPECT_LT(dot->At(dot->width / 4, dot->height / 2).a, middle.a) << "fading outwards";

    // A program's own picture under one of the names wins, even when the renderer starts later.
    ASSERT_TRUE(PictureLibrary::Register("particle", {2, 2, std::vector<std::uint8_t>(16, 200), false}));
    const auto revision = PictureLibrary::revision();
    engine::RegisterRendererPictures();
    EXPECT_EQ(PictureLibrary::Find("particle")->width, 2);
    EXPECT_EQ(PictureLibrary::revision(), revision) << "nothing to upload again";
}

}  // namespace
