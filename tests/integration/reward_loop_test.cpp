// The reward loop of the real game scene with the built-in driver at the result screens: the tripled
// reward for a rewarded advert that is watched or not, and a revive after a run lost on hits.
#include <gtest/gtest.h>

#include "engine/core/SettingsStore.h"
#include "game/level/PlayerReferences.h"
#include "game/screens/UIFailScreen.h"
#include "game/screens/UILevelComplete.h"
#include "game/vehicle/TruckEvents.h"
#include "sdk/ads/Ads.h"
#include "tests/integration/GameFixture.h"

namespace integration {
namespace {

using SDKManager::AdOutcome;
using SDKManager::Ads;
using SDKManager::AdVariant;

constexpr int kHazardLevel = 2;  // the third level: timed, hazard cones

int Coins() { return engine::Settings::Get().GetInt("Coin", 0); }

class RewardLoop : public GameFixture {
protected:
    // The total the level complete screen shows, once it is up.
    int WaitForTheRewardScreen() {
        int total = -1;
        EXPECT_TRUE(RunUntil(
            [&] {
                const game::UILevelComplete* screen = game::UILevelComplete::instance.get();
                if (screen && screen->isVisible()) total = screen->TS;
                return total >= 0;
            },
            90))
            << "the level complete screen did not come up";
        return total;
    }
};

TEST_F(RewardLoop, AWatchedAdvertTriplesTheRewardAndTheLevelAdvancesOnce) {
    Ads::SetScript(AdVariant::RV_COLLECT_X3, {.available = true, .outcome = AdOutcome::Watched, .answerAfter = 1});
    StartAtLevel(0);
    const int before = Coins();
    const int total = WaitForTheRewardScreen();
    EXPECT_GE(total, 100);
    const game::AutoplayResult result = PlayOne(60);
    EXPECT_TRUE(result.won);
    EXPECT_EQ(Coins(), before + 3 * total);
    EXPECT_EQ(StoredLevel(), 1);
    EXPECT_EQ(Ads::RequestCount(AdVariant::RV_COLLECT_X3), 1);
    EXPECT_EQ(Ads::RequestCount(AdVariant::I_COLLECT), 0);
    RunFor(2);
    EXPECT_EQ(StoredLevel(), 1) << "the next level is played, not skipped";
}

TEST_F(RewardLoop, AnAdvertClosedEarlyLeavesThePlainRewardOnly) {
    Ads::SetScript(AdVariant::RV_COLLECT_X3, {.available = true, .outcome = AdOutcome::Closed, .answerAfter = 1});
    StartAtLevel(0);
    const int before = Coins();
    const int total = WaitForTheRewardScreen();
    const game::AutoplayResult result = PlayOne(60);
    EXPECT_TRUE(result.won);
    EXPECT_EQ(Coins(), before + total);
    EXPECT_EQ(StoredLevel(), 1);
    EXPECT_EQ(Ads::RequestCount(AdVariant::RV_COLLECT_X3), 1) << "the driver asked once";
    EXPECT_EQ(Ads::RequestCount(AdVariant::I_COLLECT), 1) << "the plain collect asks for its interstitial";
}

TEST_F(RewardLoop, ARunLostOnHitsIsRevivedForAnAdvertAndThenWon) {
    Ads::SetScript(AdVariant::RV_REVIVE, {.available = true, .outcome = AdOutcome::Watched, .answerAfter = 1});
    StartAtLevel(kHazardLevel);
    driver_->drive = false;  // stands at the start: the hits come from the contact rule below
    ASSERT_TRUE(RunUntil([&] { return driver_->phase() == game::AutoplayDriver::Phase::Driving; }, 30));
    game::PlayerReferences* player = game::PlayerReferences::instance.get();
    ASSERT_TRUE(player);
    game::TruckEvents* truck = player->transform().root().gameObject().GetComponentInChildren<game::TruckEvents>(true);
    ASSERT_TRUE(truck);
    for (int hit = 0; hit < 3; ++hit) {
        if (hit > 0) RunFor(1.2);  // past the immunity window after a counted hit
        truck->HandleContact(6.0f, truck->tagToDetectForLoss, player->transform().position());
    }
    const game::UIFailScreen* fail = game::UIFailScreen::instance.get();
    ASSERT_TRUE(fail && fail->isVisible()) << "three hits end the run";
    EXPECT_EQ(fail->lastState(), game::LevelFailState::NoLives);

    // The driver taps the revive; once the advert has answered the same run goes on.
    ASSERT_TRUE(RunUntil([&] { return !fail->isVisible() && !truck->gameFinish; }, 10)) << "no revive";
    EXPECT_EQ(player->playerHealth, 3);
    EXPECT_EQ(player->GameTimer, game::PlayerReferences::kNoTimeLimit);
    EXPECT_EQ(StoredLevel(), kHazardLevel);
    driver_->drive = true;

    const game::AutoplayResult result = PlayOne(200);
    EXPECT_TRUE(result.won) << "stuck " << result.stuck << " state " << static_cast<int>(result.failState);
    EXPECT_EQ(result.revives, 1);
    EXPECT_EQ(StoredLevel(), kHazardLevel + 1);
    EXPECT_EQ(Ads::RequestCount(AdVariant::RV_REVIVE), 1);
}

}  // namespace
}  // namespace integration
