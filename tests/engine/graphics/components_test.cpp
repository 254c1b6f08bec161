/*
 * Builds a scene from JSON text held in memory and checks that the fields given there reach the
 * camera, light and mesh renderer components. The fixture serves the text through a content
 * provider, and the test then finds each object in the world and compares its component's values.
 * A second test sets up a renderer by hand and follows how material slots are looked up as the
 * list grows and empties.
 */
#include <gtest/gtest.h>

#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"

namespace {

// The numbers differ from one another where a mix-up could hide: the texture size is 256 by 128
// and the scale 2, 1, 2.
constexpr const char* kScene = R"({ "objects": [
  { "name": "Cam", "tag": "MainCamera", "components": [ { "type": "Camera", "fieldOfView": 45, "clearFlags": "SolidColor",
      "backgroundColour": "#102030", "depth": 2, "targetTexture": "map", "targetTextureSize": [256, 128], "cullingMask": 5 } ] },
  { "name": "Sun", "rotation": [50, 0, 0], "components": [ { "type": "Light", "intensity": 1.5, "shadows": false } ] },
  { "name": "Wheel", "scale": [2, 1, 2], "components": [ { "type": "MeshRenderer", "primitive": "Cylinder",
      "materials": [ { "colour": "#222222" }, { "colour": "#CCCCCC", "texture": "rim", "tiling": [2, 1], "unlit": true } ],
      "castShadows": false } ] }
] })";

class GraphicsContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The provider answers with the .json ending, while the test asks for the scene without
        // it. Returning nullopt declines other paths.
        provider_ = engine::Content::AddProvider([](std::string_view path) -> std::optional<std::string> {
            if (path == "graphics-test/scene.json") return std::string(kScene);
            return std::nullopt;
        });
        // Issues are shared state, so old ones are dropped here; otherwise the test would report
        // them as its own.
        engine::Content::ClearIssues();
    }
    void TearDown() override {
        engine::Content::RemoveProvider(provider_);
        engine::Content::ClearCache();
    }
    int provider_ = 0;
};

TEST_F(GraphicsContentTest, ComponentsReadEveryFieldFromContent) {
    engine::World world;
    ASSERT_TRUE(engine::Content::BuildScene(world, "graphics-test/scene"));
    // ADD_FAILURE does not stop the test, so all the issues are listed in one run.
    for (const auto& i : engine::Content::Issues()) ADD_FAILURE() << i.path << ": " << i.message;
    auto* cam = world.Find("Cam")->GetComponent<engine::Camera>();
    ASSERT_TRUE(cam);
    EXPECT_EQ(cam->fieldOfView, 45);
    EXPECT_EQ(cam->clearFlags, engine::CameraClearFlags::SolidColor);
    // The last hex pair, 0x30, is 48, and 48 / 255 is about 0.188.
    EXPECT_NEAR(cam->backgroundColour.b, 0x30 / 255.0f, 1e-4f);
    EXPECT_EQ(cam->depth, 2);
    EXPECT_EQ(cam->targetTexture, "map");
    EXPECT_EQ(cam->targetTextureSize, glm::vec2(256, 128));
    EXPECT_EQ(cam->cullingMask, 5);
    auto* sun = engine::Light::Sun(world);
    ASSERT_TRUE(sun);
    EXPECT_FALSE(sun->shadows);
    EXPECT_EQ(sun->intensity, 1.5f);
    // A pitch of 50 degrees gives a downward part of sin 50, about 0.77, which clears 0.7.
    EXPECT_GT(glm::dot(sun->direction(), glm::vec3(0, -1, 0)), 0.7f)
        << "pitched down 50 degrees, the sun shines downwards";
    auto* wheel = world.Find("Wheel")->GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(wheel);
    EXPECT_EQ(wheel->primitive, engine::PrimitiveType::Cylinder);
    ASSERT_EQ(wheel->materials.size(), 2u);
    EXPECT_EQ(wheel->materials[1].texture.name, "rim");
    EXPECT_EQ(wheel->materials[1].tiling, glm::vec2(2, 1));
    EXPECT_TRUE(wheel->materials[1].unlit);
    EXPECT_FALSE(wheel->castShadows);
    // The scene leaves this field out, so this checks the default.
    EXPECT_TRUE(wheel->receiveShadows);
    glm::vec3 mn, mx;
    wheel->WorldBounds(mn, mx);
    // A unit cylinder scaled by 2, 1, 2 spans exactly that in the world.
    EXPECT_LT(glm::length(mx - mn - glm::vec3(2, 1, 2)), 1e-4f);
}

TEST(MeshRendererTest, MaterialSlotsCoverEveryPartAndCanBeSwapped) {
    engine::World world;
    auto* r = world.CreateObject("Box")->AddComponent<engine::MeshRenderer>();
    engine::Material red;
    red.colour = {1, 0, 0, 1};
    r->materials = {red};
    EXPECT_EQ(r->MaterialFor(0).colour, red.colour);
    EXPECT_EQ(r->MaterialFor(5).colour, red.colour) << "parts past the list take the last material";
    engine::Material blue;
    blue.colour = {0, 0, 1, 1};
    r->SetMaterial(2, blue);  // a skin for slot 2 grows the list
    ASSERT_EQ(r->materials.size(), 3u);
    // Slot 1 was filled in while the list grew from one entry to three, and it took the colour of
    // the former last entry.
    EXPECT_EQ(r->MaterialFor(1).colour, red.colour);
    EXPECT_EQ(r->MaterialFor(2).colour, blue.colour);
    r->materials.clear();
    EXPECT_EQ(r->MaterialFor(0).colour, glm::vec4(1)) << "no materials draws white";
    r->mesh.name = "demo/meshes/cone";
    EXPECT_EQ(r->sharedMesh()->subMeshes.size(), 3u) << "a mesh name wins over the primitive";
}

}  // namespace
