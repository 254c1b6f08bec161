// The level complete screen's triple reward through the real SDK and the test advert network, with
// the built-in driver: with adverts filling, one advert, three times the coins, once; without fill,
// the plain reward and no rewarded request.
#include <gtest/gtest.h>

#include "engine/core/SettingsStore.h"
#include "game/screens/UILevelComplete.h"
#include "platform/MediationSdk.h"
#include "sdk/ads/Ads.h"
#include "sdk/core/Mivex.h"
#include "tests/integration/GameFixture.h"

namespace integration {
namespace {

using SDKManager::Ads;
using SDKManager::AdVariant;

int Coins() { return engine::Settings::Get().GetInt("Coin", 0); }

// Each test sets the advert scenario first, then starts the level, waits for the reward screen and
// lets the driver finish.
class AdsCollect : public GameFixture {
protected:
    void Network(const char* text) {
        const auto read = platform::ParseMediationScenario(text);
        ASSERT_TRUE(read.ok()) << read.error;
        platform::MediationSdk::SetScenario(read.scenario);
    }
    // Holds the driver at the start until the SDK has had time to load its adverts.
    void StartWhenAdvertsCouldBeReady() {
        StartAtLevel(0);
        // The driver exists only after StartAtLevel, so it is paused right after the scene loads,
        // before a frame is stepped.
        driver_->drive = false;
        ASSERT_TRUE(RunUntil([] { return platform::MediationSdk::IsInitialized(); }, 40))
            << "the network never started";
        RunFor(2);
        driver_->drive = true;
    }
    // Returns as soon as the screen shows, with the reward read before the driver has collected
    // it. The result stays -1 if the screen never comes, which the callers' check for more than 0
    // turns into a failure.
    int WaitForTheRewardScreen() {
        int total = -1;
        EXPECT_TRUE(RunUntil(
            [&] {
                const game::UILevelComplete* screen = game::UILevelComplete::instance.get();
                if (screen && screen->isVisible()) total = screen->TS;
                return total >= 0;
            },
            90));
        return total;
    }
    // Counts requests that had an advert to offer, which can be fewer than RequestCount gives.
    int Offered(AdVariant variant) const {
        int n = 0;
        for (const auto& r : Ads::Requests()) n += r.variant == variant && r.offered;
        return n;
    }
};

TEST_F(AdsCollect, AFilledAdvertTriplesTheRewardOnceAndTheLevelAdvancesOnce) {
    Network("fill=1,reward=always,duration=2");
    StartWhenAdvertsCouldBeReady();
    ASSERT_TRUE(Zentari::HyperCasual::Mivex::IsRewardedReady("RV_COLLECT_X3"));
    const int before = Coins();
    const int watchedBefore = Ads::adsWatched();
    const int total = WaitForTheRewardScreen();
    ASSERT_GT(total, 0);
    // The attempt is reported only after the collect, so this call, made while the screen is still
    // up, catches that very result.
    const game::AutoplayResult result = PlayOne(60);
    EXPECT_TRUE(result.won);
    // With a reward of 50, for example, the balance must rise by exactly 150, not by 50 or 200.
    EXPECT_EQ(Coins(), before + 3 * total) << "credited once, three times over";
    EXPECT_EQ(StoredLevel(), 1);
    EXPECT_EQ(Ads::RequestCount(AdVariant::RV_COLLECT_X3), 1);
    EXPECT_EQ(Offered(AdVariant::RV_COLLECT_X3), 1);
    EXPECT_EQ(Ads::RequestCount(AdVariant::I_COLLECT), 0) << "no interstitial after the rewarded advert";
    EXPECT_EQ(Ads::adsWatched(), watchedBefore + 1) << "one advert finished";
    // Leaves time for a late callback from the network, which must neither pay again nor move the
    // level on.
    RunFor(5);
    EXPECT_EQ(Coins(), before + 3 * total) << "no late second credit";
    EXPECT_EQ(StoredLevel(), 1) << "the next level is played, not skipped";
    EXPECT_FALSE(Ads::rewardedPending());
}

TEST_F(AdsCollect, WithoutFillThePlainRewardIsCollected) {
    Network("fill=0");
    StartWhenAdvertsCouldBeReady();
    const int before = Coins();
    const int total = WaitForTheRewardScreen();
    ASSERT_GT(total, 0);
    const game::AutoplayResult result = PlayOne(60);
    EXPECT_TRUE(result.won);
    EXPECT_EQ(Coins(), before + total);
    EXPECT_EQ(StoredLevel(), 1);
    EXPECT_EQ(Ads::RequestCount(AdVariant::RV_COLLECT_X3), 0) << "nothing offered, nothing asked";
    EXPECT_EQ(Ads::RequestCount(AdVariant::I_COLLECT), 1) << "the plain collect asks for its interstitial";
    // The interstitial was asked for but none was available, and the level still advanced, so
    // collecting does not depend on an advert being shown.
    EXPECT_EQ(Offered(AdVariant::I_COLLECT), 0);
    EXPECT_FALSE(Ads::interstitialPending());
    RunFor(3);
    EXPECT_EQ(StoredLevel(), 1);
}

}  // namespace
}  // namespace integration
