// The fail screen's revive through the real SDK and the test advert network, with the built-in driver:
// with adverts filling, the run lost on hits is revived once and then won; without fill, the revive is
// not offered and the retry restarts the level.
#include <gtest/gtest.h>

#include "engine/core/SettingsStore.h"
#include "game/level/PlayerReferences.h"
#include "game/screens/UIFailScreen.h"
#include "game/vehicle/TruckEvents.h"
#include "platform/MediationSdk.h"
#include "sdk/ads/Ads.h"
#include "tests/integration/GameFixture.h"

namespace integration {
namespace {

using SDKManager::Ads;
using SDKManager::AdVariant;

constexpr int kHazardLevel = 2;  // timed, with hazard cones

class AdsRevive : public GameFixture {
protected:
    void Network(const char* text) {
        const auto read = platform::ParseMediationScenario(text);
        ASSERT_TRUE(read.ok()) << read.error;
        platform::MediationSdk::SetScenario(read.scenario);
    }
    // Loses the run on three hits once the SDK has had time to load its adverts.
    void LoseOnHits() {
        StartAtLevel(kHazardLevel);
        driver_->drive = false;
        ASSERT_TRUE(RunUntil([] { return platform::MediationSdk::IsInitialized(); }, 40))
            << "the network never started";
        RunFor(2);
        ASSERT_TRUE(RunUntil([&] { return driver_->phase() == game::AutoplayDriver::Phase::Driving; }, 30));
        player_ = game::PlayerReferences::instance.get();
        ASSERT_TRUE(player_);
        truck_ = player_->transform().root().gameObject().GetComponentInChildren<game::TruckEvents>(true);
        ASSERT_TRUE(truck_);
        for (int hit = 0; hit < 3; ++hit) {
            if (hit > 0) RunFor(1.2);  // past the immunity window after a counted hit
            truck_->HandleContact(6.0f, truck_->tagToDetectForLoss, player_->transform().position());
        }
        const game::UIFailScreen* fail = game::UIFailScreen::instance.get();
        ASSERT_TRUE(fail && fail->isVisible()) << "three hits end the run";
    }
    game::PlayerReferences* player_ = nullptr;
    game::TruckEvents* truck_ = nullptr;
};

TEST_F(AdsRevive, AFilledAdvertRevivesTheRunOnceAndTheLevelIsWon) {
    Network("fill=1,reward=always,duration=2");
    LoseOnHits();
    const game::UIFailScreen* fail = game::UIFailScreen::instance.get();
    ASSERT_TRUE(RunUntil([&] { return !fail->isVisible() && !truck_->gameFinish; }, 15)) << "no revive";
    EXPECT_EQ(player_->playerHealth, 3);
    EXPECT_EQ(StoredLevel(), kHazardLevel);
    EXPECT_EQ(Ads::RequestCount(AdVariant::RV_REVIVE), 1);
    EXPECT_EQ(Ads::adsWatched(), 1);
    driver_->drive = true;
    const game::AutoplayResult result = PlayOne(200);
    EXPECT_TRUE(result.won);
    EXPECT_EQ(result.revives, 1);
    EXPECT_EQ(StoredLevel(), kHazardLevel + 1) << "advanced once";
    EXPECT_EQ(Ads::RequestCount(AdVariant::RV_REVIVE), 1) << "one revive asked";
}

TEST_F(AdsRevive, WithoutFillTheReviveIsNotOfferedAndTheRetryRestarts) {
    Network("fill=0");
    LoseOnHits();
    const game::UIFailScreen* fail = game::UIFailScreen::instance.get();
    EXPECT_FALSE(fail->RVButton->interactable);
    const game::AutoplayResult result = PlayOne(30);
    EXPECT_FALSE(result.won);
    EXPECT_EQ(result.revives, 0);
    EXPECT_EQ(StoredLevel(), kHazardLevel) << "the stored level is unchanged";
    EXPECT_EQ(Ads::RequestCount(AdVariant::RV_REVIVE), 0);
    EXPECT_EQ(Ads::adsWatched(), 0);
    EXPECT_FALSE(Ads::interstitialPending());
}

}  // namespace
}  // namespace integration
