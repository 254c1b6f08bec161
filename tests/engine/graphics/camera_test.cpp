/*
 * Projects known world points through a Camera and compares the pixels, depths and rays with
 * values worked out by hand. Screen coordinates are in pixels with y growing upwards, and z
 * carries the distance along the camera's forward axis, which is what lets a screen point be
 * turned back into a world point. The last test leaves projection aside and checks which camera
 * counts as the main one as cameras are added and switched off.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/World.h"
#include "engine/graphics/Camera.h"

namespace {

using engine::Camera;

constexpr glm::vec2 kScreen{1280, 720};

// Angles are in degrees. The default tag makes the camera eligible as the tagged main one; tests
// that need an ordinary camera pass another tag.
Camera* MakeCamera(engine::World& world, glm::vec3 position, glm::vec3 euler, const char* tag = "MainCamera") {
    engine::GameObject* go = world.CreateObject("Camera");
    go->SetTag(tag);
    go->transform().SetPosition(position);
    go->transform().SetEulerAngles(euler);
    return go->AddComponent<Camera>();
}

TEST(CameraTest, LeftHandedViewPutsPlusXOnTheRightAndPlusYUp) {
    engine::World world;
    Camera* cam = MakeCamera(world, {0, 0, 0}, {0, 0, 0});
    struct Case {
        glm::vec3 world;
        int side;   // -1 left of centre, 0 centre, +1 right
        int above;  // -1 below, 0 middle, +1 above
    };
    const Case cases[] = {
        {{0, 0, 10}, 0, 0}, {{3, 0, 10}, 1, 0},   {{-3, 0, 10}, -1, 0},
        {{0, 2, 10}, 0, 1}, {{0, -2, 10}, 0, -1}, {{4, 3, 20}, 1, 1},
    };
    for (const Case& c : cases) {
        const glm::vec3 s = cam->WorldToScreenPoint(c.world, kScreen);
        // Half a pixel around the centre counts as centred, so rounding in the projection does not
        // read as a side.
        auto sign = [](float v) { return std::abs(v) < 0.5f ? 0 : (v > 0 ? 1 : -1); };
        EXPECT_EQ(sign(s.x - kScreen.x / 2), c.side) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_EQ(sign(s.y - kScreen.y / 2), c.above) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(s.z, c.world.z, 1e-4f) << "depth is the distance along the camera's forward";
    }
    // A point on the edge of the vertical field of view lands on the top edge.
    const float edge = 10 * std::tan(glm::radians(cam->fieldOfView / 2));
    EXPECT_NEAR(cam->WorldToScreenPoint({0, edge, 10}, kScreen).y, kScreen.y, 0.05f);
    // The field of view is vertical, so the horizontal edge is wider by the screen's aspect: 1280
    // / 720, about 1.78 times.
    const float hEdge = edge * kScreen.x / kScreen.y;
    EXPECT_NEAR(cam->WorldToScreenPoint({hEdge, 0, 10}, kScreen).x, kScreen.x, 0.05f);
}

TEST(CameraTest, TurnedCameraKeepsItsOwnRightOnTheRight) {
    engine::World world;
    // Yaw 90 looks along +X; its right is then -Z.
    Camera* cam = MakeCamera(world, {1, 2, 3}, {0, 90, 0});
    const glm::vec3 ahead = cam->WorldToScreenPoint({11, 2, 3}, kScreen);
    EXPECT_NEAR(ahead.x, kScreen.x / 2, 0.01f);
    EXPECT_NEAR(ahead.z, 10, 1e-4f);
    // The camera stands at z = 3, so z = 0 lies 3 units towards -Z, its right, and z = 6 the same
    // distance to its left.
    EXPECT_GT(cam->WorldToScreenPoint({11, 2, 0}, kScreen).x, kScreen.x / 2);
    EXPECT_LT(cam->WorldToScreenPoint({11, 2, 6}, kScreen).x, kScreen.x / 2);
    // Behind the camera the depth is negative.
    EXPECT_LT(cam->WorldToScreenPoint({-5, 2, 3}, kScreen).z, 0);
}

TEST(CameraTest, ScreenAndWorldConversionsAgree) {
    engine::World world;
    // Raised, pitched down and turned at once, so an axis mixed up in either direction of the
    // conversion cannot cancel out.
    Camera* cam = MakeCamera(world, {0, 12, -11}, {38, 15, 0});
    const glm::vec3 points[] = {{0, 0, 0}, {5, 1, 8}, {-7, 0.5f, 20}, {2, 3, -2}};
    for (const glm::vec3& p : points) {
        const glm::vec3 s = cam->WorldToScreenPoint(p, kScreen);
        // The way back relies on a positive depth, so a point behind the camera would make the
        // checks below meaningless.
        ASSERT_GT(s.z, 0);
        const glm::vec3 back = cam->ScreenToWorldPoint(s, kScreen);
        EXPECT_LT(glm::length(back - p), 1e-3f);
        const engine::Ray ray = cam->ScreenPointToRay({s.x, s.y}, kScreen);
        EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
        // The ray passes through the point.
        const float along = glm::dot(p - ray.origin, ray.direction);
        // The point at that distance is the closest one on the line, so it matches p only if the
        // ray really runs through p.
        EXPECT_LT(glm::length(ray.GetPoint(along) - p), 1e-3f);
        const glm::vec3 v = cam->WorldToViewportPoint(p, kScreen);
        EXPECT_LT(glm::length(cam->ViewportToWorldPoint(v, kScreen) - p), 1e-3f);
    }
    // The centre of the screen looks straight ahead.
    const engine::Ray centre = cam->ScreenPointToRay(kScreen / 2.0f, kScreen);
    EXPECT_LT(glm::length(centre.direction - cam->transform().forward()), 1e-4f);
}

TEST(CameraTest, ViewportRectAndRenderTextureSizeShapeTheView) {
    engine::World world;
    Camera* cam = MakeCamera(world, {0, 0, 0}, {0, 0, 0});
    cam->rect = {0.5f, 0, 0.5f, 1};  // right half of the window
    const glm::vec3 centre = cam->WorldToScreenPoint({0, 0, 10}, kScreen);
    // The right half starts at 640 and is 640 wide, so its centre is at 960, which is 0.75 * 1280.
    EXPECT_NEAR(centre.x, kScreen.x * 0.75f, 0.01f);
    EXPECT_NEAR(cam->aspect(kScreen), 640.0f / 720.0f, 1e-5f);
    // Back to the full rectangle, so the next checks see the texture's size alone.
    cam->rect = {0, 0, 1, 1};
    cam->targetTexture = "display";
    cam->targetTextureSize = {256, 256};
    EXPECT_NEAR(cam->aspect(kScreen), 1.0f, 1e-6f) << "a render-texture camera takes its texture's shape";
    // Half of the texture's 256 pixels: the screen size passed in no longer matters.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 10}, kScreen).x, 128, 0.01f);
}

TEST(CameraTest, MainPrefersTheTaggedCameraThenAnyScreenCamera) {
    engine::World world;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* texture = MakeCamera(world, {}, {}, "Untagged");
    texture->targetTexture = "map";
    EXPECT_EQ(Camera::main(), nullptr) << "a render-texture camera is never the main one by default";
    Camera* plain = MakeCamera(world, {}, {}, "Untagged");
    EXPECT_EQ(Camera::main(), plain);
    Camera* tagged = MakeCamera(world, {}, {});
    // The tag wins although the plain camera was there first.
    EXPECT_EQ(Camera::main(), tagged);
    // Disabling the component and deactivating the whole object both take a camera out of the
    // choice. With those two gone the render-texture camera is still there, yet main is null.
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), plain);
    plain->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
