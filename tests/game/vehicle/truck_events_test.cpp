#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "tests/game/level/GameTestScene.h"

using namespace engine;
using game::TruckEvents;
using testing_support::StepFrames;
using testing_support::StepSeconds;

namespace {

struct TruckFixture : ::testing::Test {
    World world;
    game_test::GameTestScene scene{world};
    void SetUp() override {
        game_test::ResetProcessState();
        Settings::Get().SetInt("Level", 4);
        scene.BuildAll();
        world.Step(1.0 / 60);
        TruckEvents::InPlay = true;
    }
    int health() const { return scene.player->playerHealth; }
};

TEST_F(TruckFixture, ContactsCountOnlyAboveTheSpeedAndOnlyOnHazards) {
    struct Case {
        float speed;
        const char* tag;
        bool feedback;  // sound, vibration, particles
        bool costsHeart;
    };
    const Case cases[] = {{0.9f, "EnvironmentHitable", false, false},
                          {1.0f, "EnvironmentHitable", false, false},  // strictly above the threshold
                          {1.1f, "Untagged", true, false},
                          {1.1f, "EnvironmentHitable", true, true}};
    for (const Case& c : cases) {
        TruckEvents::notCollidable = false;
        scene.player->playerHealth = 3;
        HapticsSystem::Of(world).ClearEvents();
        scene.truck->HandleContact(c.speed, c.tag, {1, 2, 3});
        EXPECT_EQ(scene.Vibrations(HapticPattern::Failure), c.feedback ? 1u : 0u) << c.speed << " " << c.tag;
        EXPECT_EQ(health(), c.costsHeart ? 2 : 3) << c.speed << " " << c.tag;
        EXPECT_EQ(TruckEvents::notCollidable, c.costsHeart);
        if (c.costsHeart) {
            EXPECT_EQ(scene.truck->previousCollisionPoint, glm::vec3(1, 2, 3));
            EXPECT_FLOAT_EQ(scene.truck->collisionVelocity, c.speed);
        }
    }
}

TEST_F(TruckFixture, ImmunityWindowSwallowsHitsForOneSecond) {
    scene.truck->HandleContact(5, "EnvironmentHitable", {});
    StepSeconds(world, 0.5);
    HapticsSystem::Of(world).ClearEvents();
    scene.truck->HandleContact(5, "EnvironmentHitable", {});
    EXPECT_EQ(health(), 2);
    EXPECT_EQ(scene.Vibrations(HapticPattern::Failure), 0u) << "even feedback is suppressed while immune";
    StepSeconds(world, 0.7);  // 1.2 s after the first hit
    scene.truck->HandleContact(5, "EnvironmentHitable", {});
    EXPECT_EQ(health(), 1);
}

TEST_F(TruckFixture, EnablingAVehicleClearsTheImmunity) {
    TruckEvents::notCollidable = true;
    scene.truck->gameObject().SetActive(false);
    scene.truck->gameObject().SetActive(true);
    EXPECT_FALSE(TruckEvents::notCollidable);
}

TEST_F(TruckFixture, AfterTheRunEndsContactsNeverCostHearts) {
    scene.player->playerHealth = 1;
    scene.truck->HandleContact(5, "EnvironmentHitable", {});
    EXPECT_TRUE(scene.FailShown());
    EXPECT_TRUE(scene.truck->gameFinish);
    EXPECT_FALSE(TruckEvents::InPlay);
    StepSeconds(world, 1.5);
    scene.truck->HandleContact(5, "EnvironmentHitable", {});
    EXPECT_EQ(health(), 0);
}

TEST_F(TruckFixture, DisablePlayerFreezesAndReleases) {
    scene.body->SetKinematic(false);
    const bool running = scene.controller->engineRunning;
    scene.truck->DisablePlayer(false, 10);
    EXPECT_TRUE(scene.truck->gameFinish);
    EXPECT_TRUE(scene.body->isKinematic);
    EXPECT_NE(scene.controller->engineRunning, running);
    scene.truck->DisablePlayer(true, 0);
    EXPECT_FALSE(scene.truck->gameFinish);
    EXPECT_FALSE(scene.body->isKinematic);
    EXPECT_FLOAT_EQ(scene.body->drag, 0.0f);
    EXPECT_EQ(scene.controller->engineRunning, running);
}

// Real physics: the vehicle's body drives into a fixed hazard at a known speed.
struct CrashFixture : ::testing::Test {
    void Crash(float speed, const char* tag, int expectedHealth) {
        World world;
        game_test::ResetProcessState();
        game_test::GameTestScene scene(world);
        scene.BuildUi();
        scene.BuildVehicle({0, 1, 0}, true);
        GameObject* wall = world.CreateObject("Wall");
        wall->SetTag(tag);
        wall->transform().SetPosition({0, 1, 6});
        wall->AddComponent<BoxCollider>()->size = {10, 4, 1};
        world.Step(0.02);
        TruckEvents::InPlay = true;
        scene.body->SetVelocity({0, 0, speed});
        StepSeconds(world, 4.5 / speed, 0.02);
        // The cab's front (z + 2) reached the wall's face (5.5) and was stopped there.
        EXPECT_GT(scene.vehicleRoot->transform().position().z, 3.3f) << "speed " << speed;
        EXPECT_LT(scene.vehicleRoot->transform().position().z, 3.7f) << "speed " << speed;
        EXPECT_EQ(scene.player->playerHealth, expectedHealth) << "speed " << speed << " tag " << tag;
    }
};

TEST_F(CrashFixture, HazardHitAboveTheThresholdCostsAHeart) {
    Crash(5, "EnvironmentHitable", 2);
    Crash(0.5f, "EnvironmentHitable", 3);
    Crash(5, "Untagged", 3);
}

}  // namespace
