/*
 * Checks the advert facade against scripted outcomes: a test scripts a placement, asks for an
 * advert, steps the world's clock and looks at which callbacks came and when. Answers arrive while
 * frames run, so a check straight after a show call sees the state before the answer. The script,
 * the request log, the pacing time and the review mode flag are static and outlive a single test.
 * The fixture therefore resets the script and the flag on both sides of each test, while the two
 * plain tests at the end work on the shared state directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ProcessState.h"
#include "engine/core/World.h"
#include "sdk/ads/Ads.h"
#include "sdk/core/AdsSeams.h"
#include "sdk/core/SDKManager.h"
#include "tests/support/WorldFixture.h"

using SDKManager::AdOutcome;
using SDKManager::Ads;
using SDKManager::AdScript;
using SDKManager::AdVariant;
using testing_support::StepFrames;
using testing_support::StepSeconds;

namespace {

struct AdsFixture : ::testing::Test {
    engine::World world;
    void SetUp() override {
        // Static state left by an earlier test in the same process would otherwise decide what is
        // offered here.
        Ads::ResetScript();
        Zentari::HyperCasual::SDKManager::reviewMode = false;
        world.Step(1.0 / 60);
    }
    // Runs while the world member is still alive; the world is destroyed with the fixture
    // afterwards.
    void TearDown() override {
        Zentari::HyperCasual::SDKManager::reviewMode = false;
        Ads::ResetScript();
    }
};

TEST(AdVariant, MemberNamesAreThePlacementNames) {
    struct Case {
        AdVariant variant;
        int value;
        const char* name;
        bool rewarded;
    };
    // Pins number, name and kind together: 0 to 4 are rewarded placements, 5 to 7 are
    // interstitials. Reordering the enumerators would fail here even if the names stayed right.
    const Case cases[] = {
        {AdVariant::RV_MENU_UPGRADE, 0, "RV_MENU_UPGRADE", true},
        {AdVariant::RV_COLLECT_X3, 1, "RV_COLLECT_X3", true},
        {AdVariant::RV_UNLOCK_VEHICLE, 2, "RV_UNLOCK_VEHICLE", true},
        {AdVariant::RV_REVIVE, 3, "RV_REVIVE", true},
        {AdVariant::RV_SHOP_UNLOCK, 4, "RV_SHOP_UNLOCK", true},
        {AdVariant::I_RETRY, 5, "I_RETRY", false},
        {AdVariant::I_COLLECT, 6, "I_COLLECT", false},
        {AdVariant::I_RETRY_COLLECT, 7, "I_RETRY_COLLECT", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(c.variant), c.value) << c.name;
        EXPECT_EQ(SDKManager::AdVariantName(c.variant), c.name);
        EXPECT_EQ(SDKManager::IsRewardedVariant(c.variant), c.rewarded) << c.name;
    }
    // 8 is one past the last value in the table, and -1 lies before the first. Neither is an
    // error: the name comes back empty and the placement is not available.
    EXPECT_EQ(SDKManager::AdVariantName(static_cast<AdVariant>(8)), "");
    EXPECT_FALSE(Ads::IsRewardedAvailable(static_cast<AdVariant>(-1)));
}

TEST_F(AdsFixture, ByDefaultNothingIsOfferedAndEveryRequestIsAnsweredOnALaterFrame) {
    EXPECT_FALSE(Ads::IsRewardedAvailable(AdVariant::RV_REVIVE, ""));
    EXPECT_FALSE(Ads::IsInterstitialAvailable(AdVariant::I_RETRY, ""));
    // Keeps each answer in order, so a duplicate shows up as a second element and not as an
    // overwritten flag.
    std::vector<bool> rewarded;
    int started = 0, interstitials = 0;
    Ads::ShowRewarded(
        AdVariant::RV_REVIVE, [&](bool watched) { rewarded.push_back(watched); }, "", [&] { ++started; });
    Ads::ShowInterstitial(AdVariant::I_RETRY, [&] { ++interstitials; });
    Ads::ShowInterstitial(AdVariant::I_COLLECT);  // no callback: nothing to call
    EXPECT_TRUE(rewarded.empty()) << "never answered inside the show call";
    EXPECT_EQ(interstitials, 0);
    // An unscripted request has no delay to wait for, so a single frame is enough to deliver both
    // answers.
    StepFrames(world, 1);
    EXPECT_EQ(rewarded, std::vector<bool>{false});
    EXPECT_EQ(interstitials, 1);
    // Two more seconds leave room for a duplicate answer to arrive and be caught.
    StepSeconds(world, 2);
    EXPECT_EQ(rewarded.size(), 1u) << "answered once";
    EXPECT_EQ(interstitials, 1);
    EXPECT_EQ(started, 0) << "nothing was displayed";
    // The request without a callback is logged too, which makes three.
    ASSERT_EQ(Ads::Requests().size(), 3u);
    EXPECT_FALSE(Ads::Requests()[0].offered);
    EXPECT_EQ(Ads::RequestCount(AdVariant::I_COLLECT), 1);
}

TEST_F(AdsFixture, AScriptedRewardedAdvertEndsWithOneAnswerAfterItsDelay) {
    struct Case {
        AdOutcome outcome;
        bool reward;
        int starts;
    };
    // A watched and a closed advert both report a start, but only the watched one earns the
    // reward. A failed one is answered without having started.
    for (const Case c :
         {Case{AdOutcome::Watched, true, 1}, Case{AdOutcome::Closed, false, 1}, Case{AdOutcome::Failed, false, 0}}) {
        Ads::SetScript(AdVariant::RV_COLLECT_X3, {.available = true, .outcome = c.outcome, .answerAfter = 0.5f});
        EXPECT_TRUE(Ads::IsRewardedAvailable(AdVariant::RV_COLLECT_X3, ""));
        EXPECT_FALSE(Ads::IsRewardedAvailable(AdVariant::RV_REVIVE, "")) << "scripted per occasion";
        std::vector<bool> answers;
        int starts = 0;
        Ads::ShowRewarded(
            AdVariant::RV_COLLECT_X3, [&](bool watched) { answers.push_back(watched); }, "", [&] { ++starts; });
        // Set inside the show call, for the failing outcome as well, and cleared by the time the
        // answer is in.
        EXPECT_TRUE(Ads::isWatchingAd);
        // 0.4 s and then 0.6 s in total bracket the scripted delay of 0.5 s.
        StepSeconds(world, 0.4);
        EXPECT_TRUE(answers.empty());
        StepSeconds(world, 0.2);
        EXPECT_EQ(answers, std::vector<bool>{c.reward});
        EXPECT_EQ(starts, c.starts);
        EXPECT_FALSE(Ads::isWatchingAd);
        StepSeconds(world, 1);
        EXPECT_EQ(answers.size(), 1u);
    }
}

// The first request would be answered at 1 s, but the second one, made at 0.5 s, takes its place
// and is answered at 1.5 s. The first callback is dropped altogether; it does not even get a
// false.
TEST_F(AdsFixture, ANewerRewardedRequestReplacesAPendingOne) {
    Ads::SetScript(AdVariant::RV_REVIVE, {.available = true, .outcome = AdOutcome::Watched, .answerAfter = 1});
    int first = 0, second = 0;
    Ads::ShowRewarded(AdVariant::RV_REVIVE, [&](bool) { ++first; });
    StepSeconds(world, 0.5);
    Ads::ShowRewarded(AdVariant::RV_REVIVE, [&](bool) { ++second; });
    StepSeconds(world, 2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(AdsFixture, EveryInterstitialRequestEndsWithExactlyOneCallback) {
    Ads::SetScript(AdVariant::I_RETRY, {.available = true, .outcome = AdOutcome::Watched, .answerAfter = 1});
    Ads::SetScript(AdVariant::I_COLLECT, {.available = true, .outcome = AdOutcome::Failed, .answerAfter = 1});
    // Any value other than 0 would do; it makes the reset on closing visible.
    Ads::timeFromLastInterstitial = 90;
    int retry = 0, collect = 0;
    Ads::ShowInterstitial(AdVariant::I_RETRY, [&] { ++retry; });
    // Unlike rewarded requests, a second interstitial does not displace the first: both callbacks
    // are kept.
    Ads::ShowInterstitial(AdVariant::I_RETRY, [&] { ++retry; });  // overlapping: each ends once
    StepSeconds(world, 0.9);
    EXPECT_EQ(retry, 0) << "the callback waits for the advert to close";
    StepSeconds(world, 0.2);
    EXPECT_EQ(retry, 2);
    EXPECT_EQ(Ads::timeFromLastInterstitial, 0) << "a closed interstitial restarts the pacing time";

    // The pacing time stands still in this world unless an advert closes, so exact comparison with
    // 30 works after 1.1 s of play.
    Ads::timeFromLastInterstitial = 30;
    Ads::ShowInterstitial(AdVariant::I_COLLECT, [&] { ++collect; });
    StepSeconds(world, 1.1);
    EXPECT_EQ(collect, 1) << "a failed interstitial ends the occasion too";
    EXPECT_EQ(Ads::timeFromLastInterstitial, 30) << "and leaves the pacing as it was";
    StepSeconds(world, 2);
    EXPECT_EQ(retry, 2);
    EXPECT_EQ(collect, 1);
}

TEST_F(AdsFixture, ReviewModeOffersNothing) {
    Ads::SetScript(AdVariant::RV_REVIVE, {.available = true});
    Ads::SetScript(AdVariant::I_RETRY, {.available = true});
    // Switched on after scripting, so both adverts are there and the flag alone holds them back.
    Zentari::HyperCasual::SDKManager::reviewMode = true;
    EXPECT_FALSE(Ads::IsRewardedAvailable(AdVariant::RV_REVIVE, ""));
    EXPECT_FALSE(Ads::IsInterstitialAvailable(AdVariant::I_RETRY, ""));
    std::vector<bool> answers;
    // A show request in review mode still gets its one answer, false, so a caller waiting for it
    // is not left hanging.
    Ads::ShowRewarded(AdVariant::RV_REVIVE, [&](bool watched) { answers.push_back(watched); });
    StepSeconds(world, 0.1);
    EXPECT_EQ(answers, std::vector<bool>{false});
}

// Both placements are scripted as available, so the refusal comes from asking with the wrong kind.
TEST_F(AdsFixture, AKindMismatchIsNeverOffered) {
    Ads::SetScript(AdVariant::I_RETRY, {.available = true});
    Ads::SetScript(AdVariant::RV_REVIVE, {.available = true});
    EXPECT_FALSE(Ads::IsRewardedAvailable(AdVariant::I_RETRY, ""));
    EXPECT_FALSE(Ads::IsInterstitialAvailable(AdVariant::RV_REVIVE, ""));
}

// Does without the fixture so that the inner block can end the world's life before the process
// state is reset.
TEST(AdsReset, TheProcessResetForgetsTheScriptAndThePacing) {
    {
        engine::World world;
        world.Step(1.0 / 60);
        Ads::SetScript(AdVariant::RV_REVIVE, {.available = true});
        Ads::timeFromLastInterstitial = 12;
        Ads::ShowInterstitial(AdVariant::I_RETRY);
    }
    // The log has outlived the world, so its being empty further down is the work of the reset.
    // The count of one also relies on the log being empty on entry.
    ASSERT_EQ(Ads::Requests().size(), 1u);
    engine::ProcessState::ResetAll();
    EXPECT_FALSE(Ads::Script(AdVariant::RV_REVIVE).available);
    EXPECT_EQ(Ads::timeFromLastInterstitial, 0);
    EXPECT_TRUE(Ads::Requests().empty());
}

TEST(AdsStartup, TheSdkStartUpReachesTheFacadeThroughItsHooks) {
    const auto& hooks = Zentari::HyperCasual::AdsStartupHooks::Current();
    ASSERT_TRUE(hooks.setupPMEvents && hooks.init && hooks.delayedShowBanner && hooks.countSecondFromLastInterstitial);
    Ads::timeFromLastInterstitial = 4;
    // One call stands for one second: 4 becomes 5.
    hooks.countSecondFromLastInterstitial();
    EXPECT_EQ(Ads::timeFromLastInterstitial, 5) << "the game timer's second";
    // No fixture cleans up after this test, so the shared pacing time is put back by hand.
    Ads::timeFromLastInterstitial = 0;
}

}  // namespace
