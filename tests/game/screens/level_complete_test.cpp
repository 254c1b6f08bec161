/*
 * Checks how many stars a finished level earns and whether the prompt about reversing appears. One
 * star is given when a level meant for reversing was parked nose-first, and three in the other
 * cases tried. The first test goes the whole way, from a truck in the bay through CheckWin to the
 * screen, while the second sets the shared static flags itself and calls Show twice.
 */
#include <gtest/gtest.h>

#include "tests/game/level/GameTestScene.h"

using namespace engine;
using game::TruckParkType;
using game::WinTrigger;
using testing_support::StepSeconds;

namespace {

// A level is won through its bay; the level complete screen then awards the stars.
TEST(LevelCompleteStars, ThreeUnlessAReverseLevelWasParkedNoseFirst) {
    struct Case {
        TruckParkType bay;
        float yaw;  // 0 = reversed in, 180 = nose-first
        bool reverseLevel;
        int stars;
    };
    const Case cases[] = {
        {TruckParkType::REVERSE_ONLY, 0, true, 3},  // the only way this bay completes
        {TruckParkType::REVERSE_ONLY, 0, false, 3}, {TruckParkType::BOTH, 0, true, 3},
        {TruckParkType::BOTH, 180, true, 1},        {TruckParkType::BOTH, 180, false, 3},
        {TruckParkType::BOTH, 0, false, 3},
    };
    for (const Case& c : cases) {
        // Names the case in failure messages, since all rows share the same assertions.
        const std::string row = std::string(c.bay == TruckParkType::BOTH ? "both" : "reverse only") + ", yaw " +
                                std::to_string(int(c.yaw)) + (c.reverseLevel ? ", reverse level" : "");
        World world;
        game_test::ResetProcessState();
        game_test::GameTestScene scene(world);
        scene.BuildAll();
        WinTrigger* bay = world.CreateObject("Bay")->AddComponent<WinTrigger>();
        bay->parkType = c.bay;
        world.Step(1.0 / 60);
        game::LevelStartManager::isCurrentLevelReverse = c.reverseLevel;
        // What an earlier level left behind must not decide this one.
        WinTrigger::reverseParked = c.yaw != 0;
        game::TruckEvents::InPlay = true;
        scene.vehicleRoot->transform().SetEulerAngles({0, c.yaw, 0});
        bay->CheckWin(*scene.truck);
        ASSERT_TRUE(scene.truck->gameFinish) << row;
        // The screen opens some time after the win, so it is awaited before the stars are read.
        StepSeconds(world, 3.1);
        ASSERT_TRUE(scene.CompleteShown()) << row;

        EXPECT_EQ(scene.complete->starCount(), c.stars) << row;
        EXPECT_EQ(scene.WhiteStars(), c.stars) << row;
        // Index 2 is the third star, which turns white with three stars and stays as authored with
        // one.
        EXPECT_EQ(scene.complete->stars[2]->color,
                  c.stars == 3 ? glm::vec4(1) : game_test::GameTestScene::kAuthoredStarColour)
            << row << ": the others keep their authored colour";
        EXPECT_EQ(scene.complete->reversePrompt->activeSelf(), c.stars == 1) << row;
    }
}

TEST(LevelCompleteStars, AShowHidesThePromptOfTheLastOne) {
    World world;
    game_test::ResetProcessState();
    game_test::GameTestScene scene(world);
    scene.BuildUi();
    world.Step(1.0 / 60);
    game::LevelStartManager::isCurrentLevelReverse = true;
    WinTrigger::reverseParked = false;
    scene.complete->Show();
    EXPECT_TRUE(scene.complete->reversePrompt->activeSelf());
    // The same screen is shown again without being hidden first, so Show itself has to switch the
    // prompt off.
    WinTrigger::reverseParked = true;
    scene.complete->Show();
    EXPECT_FALSE(scene.complete->reversePrompt->activeSelf());
    EXPECT_EQ(scene.complete->starCount(), 3);
}

}  // namespace
