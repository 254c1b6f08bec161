// The ways a run ends besides parking, through the real physics: three
// counted hits, the level timer, falling off the course; and what a retry,
// the first-play tutorial and the delayed calls do across scene reloads.
#include <gtest/gtest.h>

#include "engine/core/SettingsStore.h"
#include "engine/vehicle/PlayerVehicle.h"
#include "engine/vehicle/VehicleController.h"
#include "framework/utility/CInvoker.h"
#include "game/level/LevelManager.h"
#include "game/level/PlayerReferences.h"
#include "game/level/UIFirstTimeUserExperience.h"
#include "game/level/UIManager.h"
#include "game/vehicle/TruckEvents.h"
#include "tests/integration/GameFixture.h"

namespace integration {
namespace {

using game::AutoplayWaypoint;
using game::LevelFailState;

constexpr int kHazardLevel = 2;  // the third level: timed, hazard cones
constexpr int kDropLevel = 5;    // the sixth level: beside a drop

std::vector<AutoplayWaypoint> Route(std::initializer_list<std::tuple<float, float, int>> points) {
    std::vector<AutoplayWaypoint> out;
    for (auto [x, z, gear] : points) out.push_back({glm::vec3(x, 0, z), gear});
    return out;
}

TEST_F(GameFixture, ThreeHitsOnAHazardEndTheRunAndTheRetryKeepsTheStoredLevel) {
    StartAtLevel(kHazardLevel);
    // Ram the hazard cone at (-3, -12) three times, backing off between the hits.
    driver_->useRouteOverride = true;
    driver_->routeOverride = Route({{-3, -2, 1},
                                    {-3, -16, 1},
                                    {-3, -4, -1},
                                    {-3, -16, 1},
                                    {-3, -4, -1},
                                    {-3, -16, 1},
                                    {-3, -4, -1},
                                    {-3, -16, 1}});
    const engine::Object* firstLevel = game::LevelManager::instance.get();
    const game::AutoplayResult result = PlayOne(120);
    EXPECT_FALSE(result.won);
    EXPECT_EQ(result.failState, LevelFailState::NoLives);
    EXPECT_FALSE(result.stuck);
    // The retry reloaded the scene on the same stored level.
    EXPECT_NE(game::LevelManager::instance.get(), firstLevel);
    EXPECT_EQ(StoredLevel(), kHazardLevel);
    EXPECT_EQ(game::LevelManager::currentLevel, kHazardLevel);
    ASSERT_TRUE(game::PlayerReferences::instance);
    EXPECT_EQ(game::PlayerReferences::instance->playerHealth, 3);
}

TEST_F(GameFixture, TheLevelTimerRunsOutAfterTheFirstTouchOfTheWheel) {
    StartAtLevel(kHazardLevel);
    driver_->drive = false;  // start, touch the wheel once, then leave the truck standing
    const game::AutoplayResult result = PlayOne(200);
    EXPECT_FALSE(result.won);
    EXPECT_EQ(result.failState, LevelFailState::NoTime);
    EXPECT_GT(result.seconds, 120.0f);
    EXPECT_LT(result.seconds, 135.0f);
    EXPECT_EQ(StoredLevel(), kHazardLevel);
}

TEST_F(GameFixture, DrivingOffTheEdgeFailsWithFellOffMap) {
    StartAtLevel(kDropLevel);
    driver_->useRouteOverride = true;
    driver_->routeOverride = Route({{0, -2, 1}, {0, -8, 1}, {12, -16, 1}, {40, -16, 1}});
    const game::AutoplayResult result = PlayOne(120);
    EXPECT_FALSE(result.won);
    EXPECT_EQ(result.failState, LevelFailState::FellOffMap);
    EXPECT_EQ(StoredLevel(), kDropLevel);
}

TEST_F(GameFixture, TheTutorialGoesForGoodAfterTheFirstUseOfTheWheel) {
    StartAtLevel(0);
    auto tutorialShown = [] {
        game::UIFirstTimeUserExperience* t = game::UIFirstTimeUserExperience::instance.get();
        return t && t->panel && t->panel->activeInHierarchy();
    };
    ASSERT_TRUE(RunUntil(tutorialShown, 20)) << "the tutorial did not come up at the start of play";
    EXPECT_NE(engine::Settings::Get().GetInt(game::UIFirstTimeUserExperience::kFirstPlayKey, 0), 1);
    ASSERT_TRUE(RunUntil([&] { return !tutorialShown(); }, 5)) << "the wheel's first use did not hide it";
    EXPECT_EQ(engine::Settings::Get().GetInt(game::UIFirstTimeUserExperience::kFirstPlayKey, 0), 1);

    ASSERT_TRUE(PlayOne().won);
    // The next level: play starts again, the tutorial stays away.
    ASSERT_TRUE(RunUntil([] { return game::TruckEvents::InPlay; }, 20));
    EXPECT_FALSE(RunUntil(tutorialShown, 3));
}

TEST_F(GameFixture, DelayedCallsOutliveAReloadButNeverReachTheDestroyedScene) {
    StartAtLevel(0);
    RunFor(1);
    engine::Ref<game::LevelManager> oldManager = game::LevelManager::instance.get();
    ASSERT_TRUE(oldManager);
    int plainRuns = 0, ownedRuns = 0;
    bool sawOldManager = true;
    // Scheduled before the reload: a plain call (runs after it) and one owned by a scene object (dropped with it).
    Talvex::CInvoker::InvokeDelayed(
        [&] {
            ++plainRuns;
            sawOldManager = static_cast<bool>(oldManager);
        },
        2.0f);
    Talvex::CInvoker::InvokeDelayed(
        oldManager.get(), [&] { ++ownedRuns; }, 2.0f);
    ASSERT_TRUE(game::UIManager::instance);
    game::UIManager::instance->Restart();
    RunFor(0.5);
    EXPECT_NE(game::LevelManager::instance.get(), nullptr);
    EXPECT_NE(game::LevelManager::instance.get(), oldManager.get());
    EXPECT_EQ(plainRuns, 0);
    RunFor(2.0);
    EXPECT_EQ(plainRuns, 1);
    EXPECT_FALSE(sawOldManager) << "the handle to the old scene's manager still read as alive";
    EXPECT_EQ(ownedRuns, 0);
}

}  // namespace
}  // namespace integration
