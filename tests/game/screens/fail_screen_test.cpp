#include <gtest/gtest.h>

#include "tests/game/level/GameTestScene.h"

using namespace engine;
using game::LevelFailState;

namespace {

TEST(FailScreen, NamesTheReasonAndOffersTheReviveExceptAfterAFall) {
    struct Case {
        LevelFailState state;
        const char* text;
        bool revive;
    };
    const Case cases[] = {
        {LevelFailState::NoLives, "You Ran out of Lives!", true},
        {LevelFailState::NoTime, "You Ran out of Time!", true},
        {LevelFailState::FellOffMap, "Wasted!", false},
    };
    for (const Case& c : cases) {
        World world;
        game_test::ResetProcessState();
        game_test::GameTestScene scene(world);
        scene.BuildAll();
        world.Step(1.0 / 60);
        game::TruckEvents::InPlay = true;
        scene.truck->ShowLevelFail(c.state);
        ASSERT_TRUE(scene.FailShown()) << c.text;
        EXPECT_EQ(scene.failText->text, c.text);
        EXPECT_EQ(scene.fail->RVButton->gameObject().activeInHierarchy(), c.revive) << c.text;
    }
}

}  // namespace
