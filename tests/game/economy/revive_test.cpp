/*
 * Follows a run from its failure by hits to the revive and on to a second failure. The revive has
 * to reverse what the end of a run did to the engine, the body, the camera and the finish flag,
 * because later hits and endings depend on them.
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "tests/game/economy/PurchaseScene.h"

using economy_test::PurchaseScene;
using game::TruckEvents;
using game_test::GameTestScene;

namespace {

// Stops at the finish flag or at zero health, so it ends even if one of the two is not reached.
void FailByHits(PurchaseScene& s) {
    while (!s.scene.truck->gameFinish && s.scene.player->playerHealth > 0) s.scene.truck->LoseHealth();
}

TEST(Revive, ReleasesTheVehicleWithThreeHeartsAndItsEngineRunning) {
    PurchaseScene s(0);
    s.scene.ui->StartGame(true);
    TruckEvents::InPlay = true;
    FailByHits(s);
    // These confirm that the run really stopped; otherwise the checks after the revive could pass
    // on a vehicle that was never halted.
    ASSERT_TRUE(s.scene.truck->gameFinish);
    ASSERT_FALSE(s.scene.controller->engineRunning);
    ASSERT_TRUE(s.scene.body->isKinematic);
    ASSERT_EQ(&s.camera->transform().parent()->gameObject(), s.camPos) << "the end of the run swings the camera";
    ASSERT_FALSE(s.camera->enabled());

    s.health->ResetPlayerHealth();
    EXPECT_EQ(s.scene.player->playerHealth, 3);
    EXPECT_TRUE(s.scene.controller->engineRunning);
    EXPECT_FALSE(s.scene.body->isKinematic);
    EXPECT_FLOAT_EQ(s.scene.body->drag, 0);
    EXPECT_FALSE(s.scene.truck->gameFinish);
    EXPECT_EQ(s.scene.truck->playerStartHealth, 3);
    EXPECT_EQ(s.camera->transform().parent(), nullptr);
    EXPECT_TRUE(s.camera->enabled());
    EXPECT_EQ(s.camera->target.get(), s.scene.vehicleRoot) << "the camera follows the vehicle again";
    EXPECT_TRUE(s.scene.refs->gamePlayPanel->activeSelf());

    // A second revive (the engine already running) keeps it running.
    s.health->ResetPlayerHealth();
    EXPECT_TRUE(s.scene.controller->engineRunning);
}

TEST(Revive, TheRevivedRunCanEndOnceMore) {
    PurchaseScene s(0);
    s.scene.ui->StartGame(true);
    TruckEvents::InPlay = true;
    FailByHits(s);
    EXPECT_EQ(GameTestScene::LevelEvents("Failed"), 1);
    s.health->ResetPlayerHealth();
    // Play is switched on again by hand, as for the first run.
    TruckEvents::InPlay = true;
    FailByHits(s);
    EXPECT_EQ(GameTestScene::LevelEvents("Failed"), 2) << "the second fail is shown";
    EXPECT_FALSE(s.scene.controller->engineRunning);
    s.scene.truck->LevelComplete(nullptr);
    EXPECT_EQ(GameTestScene::LevelEvents("Complete"), 0) << "and, as before, only the first ending counts";
}

}  // namespace
