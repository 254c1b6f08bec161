/*
 * Steps small worlds built in code and checks components that turn, shake or align objects,
 * reading the results back from transforms. The shake tests share a fixture that has already
 * stepped once, so each begins with a started component and a camera at a known spot. Turning
 * about the vertical axis is measured as a heading in degrees, which makes the expected values
 * plain products of a rate and a time or frame count.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/Collision.h"
#include "game/world/Billboard.h"
#include "game/world/CameraRotator.h"
#include "game/world/CameraShake.h"
#include "game/world/Spinners.h"
#include "tests/support/WorldFixture.h"

using namespace engine;
using testing_support::StepFrames;
using testing_support::StepSeconds;

namespace {

// Heading in degrees from +z towards +x: forward (0,0,1) gives 0 and (1,0,0) gives 90. The result
// wraps at 180, so expected angles have to stay below that.
float Yaw(const Transform& t) {
    const glm::vec3 f = t.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

TEST(CameraRotator, WaitsThenOrbitsTheCameraAroundTheHolder) {
    World world;
    GameObject* holder = world.CreateObject("CamPos");
    holder->SetTag("CamPos");
    holder->transform().SetPosition({5, 0, 5});
    auto* rotator = holder->AddComponent<game::CameraRotator>();
    rotator->SetEnabled(false);
    rotator->waitTime = 1;
    rotator->speed = 10;
    GameObject* cam = world.CreateObject("Camera", &holder->transform());
    // Ten units behind the holder in its local space, so the horizontal orbit radius is 10 and the
    // height stays 3 while the holder turns.
    cam->transform().SetLocalPosition({0, 3, -10});
    StepSeconds(world, 2);
    EXPECT_NEAR(Yaw(holder->transform()), 0, 1e-4f) << "a disabled rotator does nothing";

    rotator->SetEnabled(true);  // the end of a run
    StepSeconds(world, 0.9);
    EXPECT_FALSE(rotator->shouldRotate);
    EXPECT_NEAR(Yaw(holder->transform()), 0, 1e-4f) << "still waiting";
    StepSeconds(world, 2.1);  // 3 s after enabling: about 2 s of turning at 10 degrees per second
    EXPECT_TRUE(rotator->shouldRotate);
    // The tolerance of 0.5 degrees equals 0.05 s of turning, room for the frame on which the wait
    // ends.
    EXPECT_NEAR(Yaw(holder->transform()), 20, 0.5f);
    const glm::vec3 p = cam->transform().position();
    EXPECT_NEAR(glm::distance(glm::vec2(p.x, p.z), glm::vec2(5, 5)), 10, 1e-3f) << "the camera orbits the end point";
    EXPECT_NEAR(p.y, 3, 1e-4f);
}

TEST(CameraRotator, TurnsAboutTheXAxisWhenAsked) {
    World world;
    GameObject* holder = world.CreateObject("CamPos");
    auto* rotator = holder->AddComponent<game::CameraRotator>();
    rotator->waitTime = 0;
    rotator->speed = 30;
    rotator->rotateY = false;
    StepSeconds(world, 1);
    const glm::vec3 f = holder->transform().forward();
    EXPECT_NEAR(f.x, 0, 1e-5f);
    // One second at 30 degrees per second gives |f.y| near sin 30 = 0.5; abs accepts either pitch
    // direction.
    EXPECT_GT(std::abs(f.y), 0.3f) << "pitched";
}

class CameraShakeTest : public ::testing::Test {
protected:
    CameraShakeTest() {
        cam = world.CreateObject("Main Camera");
        camera = cam->AddComponent<Camera>();
        cam->transform().SetPosition(start);
        hazard = world.CreateObject("Barrier");
        shake = hazard->AddComponent<game::CameraShake>();
        player = world.CreateObject("Truck");
        player->SetTag("Player");
        // The shake component looks up its camera when it starts, so one step has to run before a
        // test calls ShakeIt.
        world.Step(1.0 / 60);
    }

    // Builds a collision to hand straight to OnCollisionEnter, with no physics involved. The
    // velocity lies along z alone, so its length equals the speed given.
    Collision HitBy(GameObject* other, float speed) {
        Collision c;
        c.gameObject = other;
        c.relativeVelocity = {0, 0, speed};
        c.contacts.push_back(ContactPoint{});
        return c;
    }

    World world;
    const glm::vec3 start{1, 2, 3};
    GameObject* cam;
    Camera* camera;
    GameObject* hazard;
    game::CameraShake* shake;
    GameObject* player;
};

TEST_F(CameraShakeTest, ShakeJoltsTheCameraThenReturnsItToItsStart) {
    EXPECT_EQ(shake->mainCamera.get(), camera) << "found at start";
    shake->ShakeIt();
    EXPECT_TRUE(shake->shaking());
    bool moved = false;
    for (int i = 0; i < 5; ++i) {
        world.Step(1.0 / 60);
        const glm::vec3 p = cam->transform().position();
        if (p != start) moved = true;
        EXPECT_EQ(p.z, start.z) << "shakes in x and y only";
    }
    EXPECT_TRUE(moved);
    StepSeconds(world, 0.1);
    EXPECT_FALSE(shake->shaking());
    // Compared exactly: the saved position must be put back, since undoing offsets one by one
    // could leave rounding error.
    EXPECT_EQ(cam->transform().position(), start);
}

TEST_F(CameraShakeTest, AHitDuringAShakeStillReturnsToTheFirstStart) {
    shake->ShakeIt();
    StepFrames(world, 3);
    // The camera may be displaced at this point. Saving its position again here would make that
    // displaced spot the one it returns to.
    shake->ShakeIt();
    StepFrames(world, 3);
    shake->ShakeIt();
    StepSeconds(world, 0.3);
    EXPECT_EQ(cam->transform().position(), start);
}

TEST_F(CameraShakeTest, OnlyHardHitsByThePlayerShake) {
    GameObject* crate = world.CreateObject("Crate");
    shake->OnCollisionEnter(HitBy(crate, 10));
    EXPECT_FALSE(shake->shaking()) << "not the player";
    shake->OnCollisionEnter(HitBy(player, 2));
    EXPECT_FALSE(shake->shaking()) << "exactly 2 is not above the threshold";
    shake->doNotShakeCamera = true;
    shake->OnCollisionEnter(HitBy(player, 5));
    EXPECT_FALSE(shake->shaking());
    shake->doNotShakeCamera = false;
    // The accepted hit comes last because shaking() could not show that a hit was refused once a
    // shake is running.
    shake->OnCollisionEnter(HitBy(player, 2.5f));
    EXPECT_TRUE(shake->shaking());
    StepSeconds(world, 0.2);
    EXPECT_EQ(cam->transform().position(), start);
}

TEST_F(CameraShakeTest, ShakeCutShortBySwitchingOffStillRestoresTheCamera) {
    shake->ShakeIt();
    StepFrames(world, 2);
    // No step follows, so the camera must be restored within this call and not on a later frame.
    hazard->SetActive(false);
    EXPECT_FALSE(shake->shaking());
    EXPECT_EQ(cam->transform().position(), start);
}

TEST(Billboard, FacesTheWayTheMainCameraLooksAfterItMoves) {
    World world;
    GameObject* cam = world.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    GameObject* sign = world.CreateObject("Sign");
    sign->AddComponent<game::Billboard>();
    for (const glm::vec3 euler : {glm::vec3(20, 45, 0), glm::vec3(-10, 200, 0), glm::vec3(60, -30, 0)}) {
        cam->transform().SetEulerAngles(euler);
        world.Step(1.0 / 60);
        const glm::vec3 f = sign->transform().forward();
        const glm::vec3 c = cam->transform().forward();
        // Above 0.99999 the two directions are within about 0.26 degrees. The sign is parallel to
        // the view, not turned towards the camera's position.
        EXPECT_GT(glm::dot(f, c), 0.99999f) << euler.x << "," << euler.y;
    }
}

TEST(Spinners, TurnAtTheirRates) {
    World world;
    GameObject* a = world.CreateObject("Loading");
    auto* rotate = a->AddComponent<game::Rotate>();
    rotate->rotationsPerSecond = 90;
    GameObject* b = world.CreateObject("Fan");
    b->AddComponent<game::RotateSample>()->dir = {0, 45, 0};
    GameObject* c = world.CreateObject("Sign");
    auto* rotator = c->AddComponent<game::Rotator>();
    rotator->xSpeed = rotator->zSpeed = 0;
    rotator->ySpeed = 1;

    world.time().timeScale = 0;  // paused: only the unscaled spinner turns
    // Ten frames of 0.1 s: the per-frame rotator gains 10 x 1 = 10 degrees, and the unscaled one
    // turns 90 degrees in the second, counted as negative z.
    StepSeconds(world, 1, 0.1);
    EXPECT_NEAR(rotate->z, -90, 1e-3f);
    EXPECT_NEAR(Yaw(b->transform()), 0, 1e-4f);
    EXPECT_NEAR(Yaw(c->transform()), 10, 1e-3f) << "per frame, paused or not";

    world.time().timeScale = 1;
    StepSeconds(world, 1, 0.1);
    EXPECT_NEAR(Yaw(b->transform()), 45, 1e-2f);
    EXPECT_NEAR(Yaw(c->transform()), 20, 1e-3f);
    EXPECT_NEAR(rotate->z, -180, 1e-3f);
    EXPECT_NEAR(a->transform().up().y, -1, 1e-4f) << "turned upside down about the view axis";
}

}  // namespace
