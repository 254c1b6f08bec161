/*
 * Checks what contacts and endings do to a run. Most tests call the contact handler or an ending
 * directly with chosen values, while the crash fixture drives a real body into a wall, so the same
 * rules are also reached through the physics. A contact above the speed threshold gives feedback,
 * a hazard tag also takes a heart and starts a spell of immunity, and losing the last heart ends
 * the run. InPlay and notCollidable are static and outlive a World, so process state is reset
 * before a scene is built, and InPlay is set after its first frame.
 */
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
        // A row that costs a heart leaves the immunity flag set, so flag, health and recorded
        // vibrations are put back for each row; otherwise one row would decide the next.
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

// Hits at 0, 0.5 and 1.2 s take the hearts from 3 to 2, leave them at 2, then take them to 1, so
// the ignored hit does not extend the window.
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
    // The flag is static, so without a reset on enabling, a vehicle could start out immune because
    // of a hit taken by another.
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
    // Longer than the one-second immunity, so the next contact is turned away because the run has
    // ended and not because the truck is still immune. Health stays at 0 and does not drop to -1.
    StepSeconds(world, 1.5);
    scene.truck->HandleContact(5, "EnvironmentHitable", {});
    EXPECT_EQ(health(), 0);
}

TEST_F(TruckFixture, DisablePlayerFreezesAndReleases) {
    // The engine is set, not toggled: off when frozen and on when released, whatever it was.
    for (const bool runningBefore : {true, false}) {
        scene.body->SetKinematic(false);
        scene.controller->engineRunning = runningBefore;
        // The first argument is false to freeze and true to release; the second is the drag given
        // to the body.
        scene.truck->DisablePlayer(false, 10);
        EXPECT_TRUE(scene.truck->gameFinish);
        EXPECT_TRUE(scene.body->isKinematic);
        EXPECT_FLOAT_EQ(scene.body->drag, 10.0f);
        EXPECT_FALSE(scene.controller->engineRunning) << "engine was running: " << runningBefore;
        scene.truck->DisablePlayer(false, 10);
        EXPECT_FALSE(scene.controller->engineRunning) << "a second freeze leaves it off";

        scene.controller->engineRunning = runningBefore;
        scene.truck->DisablePlayer(true, 0);
        EXPECT_FALSE(scene.truck->gameFinish);
        EXPECT_FALSE(scene.body->isKinematic);
        EXPECT_FLOAT_EQ(scene.body->drag, 0.0f);
        EXPECT_TRUE(scene.controller->engineRunning) << "engine was running: " << runningBefore;
    }
}

// The endings of a run, as the parking check, the hazards and the run state call them.
enum class Ending { Win, HazardHit, NoTime, FellOffMap };

// Sends each ending through its own entry point. HazardHit ends the run only if the caller has
// left one heart; with more it would just take one.
void End(game_test::GameTestScene& scene, Ending ending, GameObject* bay) {
    if (ending == Ending::Win)
        scene.truck->LevelComplete(bay);
    else if (ending == Ending::HazardHit)
        scene.truck->EffectPlayer(nullptr);  // with one heart left: NoLives
    else
        scene.truck->ShowLevelFail(ending == Ending::NoTime ? game::LevelFailState::NoTime
                                                            : game::LevelFailState::FellOffMap);
}

TEST(TruckEndings, TheFirstEndingOfARunWinsAndLaterOnesAreIgnoredAndLoggedOnce) {
    struct Case {
        Ending first;
        std::vector<Ending> later;
        const char* failText;  // empty: the win's screen
    };
    const Case cases[] = {
        {Ending::Win, {Ending::HazardHit, Ending::NoTime}, ""},
        {Ending::Win, {Ending::FellOffMap, Ending::Win}, ""},
        {Ending::HazardHit, {Ending::Win, Ending::NoTime}, "You Ran out of Lives!"},
        {Ending::NoTime, {Ending::FellOffMap, Ending::HazardHit}, "You Ran out of Time!"},
        {Ending::FellOffMap, {Ending::NoTime, Ending::Win}, "Wasted!"},
    };
    for (const Case& c : cases) {
        const std::string row = "first ending " + std::to_string(int(c.first));
        World world;
        game_test::ResetProcessState();
        Settings::Get().SetInt("Level", 4);
        game_test::GameTestScene scene(world);
        scene.BuildAll();
        GameObject* bay = world.CreateObject("Bay");
        bay->SetTag("Finish");
        world.Step(1.0 / 60);
        TruckEvents::InPlay = true;
        scene.player->playerHealth = 1;

        End(scene, c.first, bay);
        // Read after the first ending, since HazardHit itself takes the last heart; only a change
        // made by the later endings may fail the row.
        const int healthAfterFirst = scene.player->playerHealth;
        // Opened after the first ending, so it holds only what follows: two later endings are
        // tried in each row, yet a single line is expected.
        testing_support::LogCapture log;
        for (Ending later : c.later) End(scene, later, bay);
        StepSeconds(world, 3.5);  // past the level complete screen's delay

        EXPECT_EQ(scene.player->playerHealth, healthAfterFirst) << row;
        EXPECT_EQ(scene.CompleteShown(), c.first == Ending::Win) << row;
        EXPECT_EQ(scene.FailShown(), c.first != Ending::Win) << row;
        if (c.first != Ending::Win) {
            EXPECT_EQ(scene.failText->text, c.failText) << row;
        }
        EXPECT_EQ(scene.LevelEvents("Complete") + scene.LevelEvents("Failed"), 1) << row;
        int ignored = 0;
        for (const auto& line : log.lines()) ignored += line.text.find("run has already ended") != std::string::npos;
        EXPECT_EQ(ignored, 1) << row;
    }
}

// Real physics: the vehicle's body drives into a fixed hazard at a known speed.
struct CrashFixture : ::testing::Test {
    // The cab's front starts at z = 2 and the wall's face is at 6 - 0.5 = 5.5, a gap of 3.5.
    // Running for 4.5 / speed seconds would cover 4.5 with nothing in the way, so the wall is
    // reached at either speed: 0.9 s at 5, 9 s at 0.5. The body should then stand near z = 3.5.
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
    // The slow run touches the wall as well but stays below the threshold; the untagged wall is
    // hit hard but is no hazard.
    Crash(5, "EnvironmentHitable", 2);
    Crash(0.5f, "EnvironmentHitable", 3);
    Crash(5, "Untagged", 3);
}

}  // namespace
