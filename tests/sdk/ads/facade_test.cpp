// The ads facade over the whole SDK (start-up, mechanisms, provider) and the test network, on the
// virtual clock: pacing, switches, review mode, no-fill reports, one answer per request.
#include "engine/input/InputSystem.h"
#include "sdk/ads/Ads.h"
#include "sdk/core/Mivex.h"
#include "sdk/core/SDKManager.h"
#include "tests/sdk/ads/AdsFixture.h"

namespace ads_test {
namespace {

using SDKManager::Ads;
using SDKManager::AdVariant;
using Zentari::HyperCasual::Mivex;

// Runs requests through the real start-up and mechanisms. Tests write the static pacing values
// directly to reach the state they need, and BootSdk may run several times in one test to start
// over with other settings.
class Facade : public AdsFixture {
protected:
    // Boots the SDK with the consents answered and plays until a rewarded video and an
    // interstitial are loaded (when the scenario fills).
    void BootSdk(const std::string& scenario, Talvex::Firebase::RemoteConfigValues remote = {},
                 std::map<std::string, int> settings = {}) {
        // Adds the key only if the test gave none, so a test can still switch review mode on with
        // its own value.
        remote.emplace("REVIEW_MODE", "9.9");  // present, and not this version: no review mode
        Boot({.remote = remote});
        // Written after the boot and before the SDK component exists, so the start-up already
        // finds them.
        for (const auto& [key, value] : settings) engine::Settings::Get().SetInt(key, value);
        consent_->statuses[ConsentType::Analytics] = ConsentStatus::Granted;
        consent_->statuses[ConsentType::PrivacyPolicy] = ConsentStatus::Granted;
        std::string text = scenario;
        // Fills in defaults for the keys the scenario leaves out, matching up to the equals sign.
        // For example "duration=1" keeps its duration and becomes "duration=1,init=0.5,delay=0.2",
        // while an empty scenario takes all three with no leading comma.
        for (const char* key : {"init=0.5", "delay=0.2", "duration=2"}) {
            const std::string name = std::string(key).substr(0, std::string(key).find('=') + 1);
            if (scenario.find(name) == std::string::npos) text += std::string(text.empty() ? "" : ",") + key;
        }
        Scenario(text);
        world_->GetOrAddSystem<engine::InputSystem>(*world_);
        world_->CreateObject("SDKManager")->AddComponent<Zentari::HyperCasual::SDKManager>();
        // A failed assertion here leaves this helper only; the calling test carries on, without
        // the subscription below.
        ASSERT_TRUE(RunUntil([] { return platform::MediationSdk::IsInitialized(); }, 5)) << "no network";
        Seconds(1);
        // Made after the start-up, so reports from before this point are not recorded. A repeated
        // boot replaces the subscription but keeps the collected reports; tests clear those
        // themselves.
        noFill_ = Ads::noFillReported.Subscribe([this](const std::string& at) { noFills_.push_back(at); });
    }
    // Asks the layer below the facade, past the switches and the pacing. Polling it also adds no
    // no-fill reports, which asking the facade could do.
    bool Ready(AdVariant variant) {
        return IsRewardedVariant(variant) ? Mivex::IsRewardedReady(std::string(AdVariantName(variant)))
                                          : Mivex::IsInterstitialReady(std::string(AdVariantName(variant)));
    }
    // Asks for a rewarded advert and records its answers.
    void AskRewarded(AdVariant variant, std::vector<bool>& answers, std::vector<std::string>* order = nullptr) {
        // The callbacks hold references to the caller's vectors, so those must live until the
        // request has been answered.
        Ads::ShowRewarded(
            variant,
            [&answers, order](bool watched) {
                answers.push_back(watched);
                if (order) order->push_back("answer");
            },
            "",
            [order] {
                if (order) order->push_back("start");
            });
    }

    std::vector<std::string> noFills_;
    engine::Subscription noFill_;
};

TEST_F(Facade, RewardedOutcomesGiveExactlyOneAnswerEach) {
    struct Case {
        const char* scenario;
        bool answer;
    };
    // A reward may arrive after the advert is hidden: 0.3 s later it still counts, 0.7 s later it
    // does not, so the grace time lies between the two.
    const Case cases[] = {
        {"show=watched", true},          {"show=closed", false},           {"show=failed", false},
        {"reward_after_hide=0.3", true}, {"reward_after_hide=0.7", false}, {"fill=0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        BootSdk(c.scenario);
        std::vector<bool> answers;
        std::vector<std::string> order;
        AskRewarded(AdVariant::RV_REVIVE, answers, &order);
        EXPECT_TRUE(answers.empty()) << "never inside the call";
        // Covers the 2 s advert and the late reward with room to spare, so a second answer would
        // be seen as well.
        Seconds(8);
        EXPECT_EQ(answers, std::vector<bool>{c.answer});
        EXPECT_FALSE(Ads::rewardedPending());
        EXPECT_FALSE(Ads::isWatchingAd);
        if (std::string(c.scenario) == "fill=0") {
            EXPECT_EQ(order, (std::vector<std::string>{"answer", "start"})) << "refused: the answer, then the start";
        }
        if (std::string(c.scenario) == "show=watched") {
            EXPECT_EQ(order, (std::vector<std::string>{"start", "answer"}));
        }
    }
}

TEST_F(Facade, ARequestWhileAnotherIsPendingIsRefusedAndNeverTakesItsAnswer) {
    BootSdk("show=watched");
    std::vector<bool> first, second;
    AskRewarded(AdVariant::RV_COLLECT_X3, first);
    ASSERT_TRUE(Ads::rewardedPending());
    Seconds(0.5);
    AskRewarded(AdVariant::RV_REVIVE, second);
    // The refusal comes on the next frame, while the first advert is still running.
    Frames(1);
    EXPECT_EQ(second, std::vector<bool>{false}) << "refused at once";
    Seconds(8);
    EXPECT_EQ(first, std::vector<bool>{true}) << "the first one keeps its answer";
    EXPECT_EQ(second, std::vector<bool>{false});

    // A request answered at once never holds the slot: the next one gets its own answer only.
    BootSdk("fill=0");
    std::vector<bool> refused, later;
    AskRewarded(AdVariant::RV_REVIVE, refused);
    // Checked before any frame has run: the refusal is not delivered yet, but the slot is already
    // free.
    EXPECT_FALSE(Ads::rewardedPending());
    // Changes the running network from no fill to fill; the wait after it leaves time for a new
    // load to succeed.
    Scenario("init=0,delay=0.2,duration=2,fill=1");
    ASSERT_TRUE(RunUntil([&] { return Ready(AdVariant::RV_REVIVE); }, 10));
    AskRewarded(AdVariant::RV_REVIVE, later);
    Seconds(8);
    EXPECT_EQ(refused, std::vector<bool>{false});
    EXPECT_EQ(later, std::vector<bool>{true});

    // The same for interstitials.
    BootSdk("duration=2");
    Ads::timeFromLastInterstitial = 60;
    int firstCalls = 0, secondCalls = 0;
    Ads::ShowInterstitial(AdVariant::I_RETRY, [&] { ++firstCalls; });
    ASSERT_TRUE(Ads::interstitialPending());
    // Set again so that the pacing alone would let the second request through; what refuses it is
    // the one still pending.
    Ads::timeFromLastInterstitial = 60;
    Ads::ShowInterstitial(AdVariant::I_COLLECT, [&] { ++secondCalls; });
    Frames(1);
    EXPECT_EQ(secondCalls, 1);
    EXPECT_EQ(firstCalls, 0);
    Seconds(5);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 1);
}

TEST_F(Facade, InterstitialPacingByTimeAndCount) {
    struct Case {
        const char* dependency;  // nullptr: absent (1)
        int time;
        int countBefore;  // the request itself adds one
        bool offered;
    };
    // The count compared is countBefore plus 1, so -1 gives 0. By default 60 s and a count of 1
    // pass, 59 s do not, and with "1" even 600 s fail at a count of 0. With "0" either side is
    // enough: a count of 2 passes at 0 s, and 3600 s pass at a count of 0, while a count of 1 at 0
    // s fails. With "2", 3599 s and a count of 1 fail.
    const Case cases[] = {
        {nullptr, 59, 0, false}, {nullptr, 60, 0, true}, {"1", 600, -1, false}, {"0", 0, 0, false},
        {"0", 0, 1, true},       {"0", 3600, -1, true},  {"2", 3599, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.dependency ? c.dependency : "-") << " " << c.time << " "
                                        << c.countBefore);
        Talvex::Firebase::RemoteConfigValues remote;
        if (c.dependency) remote["INTERSTITIAL_AD_INTERVAL_DEPENDENCY"] = c.dependency;
        BootSdk("duration=1", remote);
        ASSERT_TRUE(Ready(AdVariant::I_RETRY));
        // Set after the boot, since the SDK's own timer counts seconds up while adverts load.
        Ads::timeFromLastInterstitial = c.time;
        Ads::interstitialCount = c.countBefore;
        int calls = 0;
        Ads::ShowInterstitial(AdVariant::I_RETRY, [&] { ++calls; });
        // The decision is made and logged inside the call, though the callback comes later.
        EXPECT_EQ(Ads::Requests().back().offered, c.offered);
        EXPECT_EQ(calls, 0) << "never inside the call";
        Seconds(4);
        EXPECT_EQ(calls, 1) << "one call whether shown or not";
    }
}

TEST_F(Facade, PacingResetsOnCloseAndOnARewardedSuccessButNotOnAFailure) {
    BootSdk("duration=1");
    Ads::timeFromLastInterstitial = 100;
    int calls = 0;
    Ads::ShowInterstitial(AdVariant::I_COLLECT, [&] { ++calls; });
    Seconds(3);
    EXPECT_EQ(calls, 1);
    // Not exactly 0, because the timer runs on after the close: of the 3 s played, the advert
    // takes 1 s, which leaves at most 2.
    EXPECT_LE(Ads::timeFromLastInterstitial, 2) << "the close restarts the time";
    EXPECT_EQ(Ads::interstitialCount, 0);
    Ads::ShowInterstitial(AdVariant::I_COLLECT, [&] { ++calls; });
    EXPECT_FALSE(Ads::Requests().back().offered) << "within 60 s of the close, though the count is 1";
    Seconds(1);
    EXPECT_EQ(calls, 2);

    // A failed interstitial changes neither.
    BootSdk("show=failed");
    Ads::timeFromLastInterstitial = 100;
    Ads::ShowInterstitial(AdVariant::I_RETRY, [&] { ++calls; });
    EXPECT_TRUE(Ads::Requests().back().offered);
    Seconds(1);
    EXPECT_EQ(calls, 3);
    // At least 100 and not equal to it, as the timer may have ticked; the count of 1 is the failed
    // request's own.
    EXPECT_GE(Ads::timeFromLastInterstitial, 100);
    EXPECT_EQ(Ads::interstitialCount, 1);

    // A rewarded success with the count reset only.
    BootSdk("duration=1", {{"RESET_INTERSTITIAL_INTERVAL", "true"}, {"RV_RESET_INT_QUEUE", "false"}});
    Ads::timeFromLastInterstitial = 100;
    // Non-zero, so the reset is visible; under these two settings a reward clears the count but
    // leaves the time alone.
    Ads::interstitialCount = 5;
    std::vector<bool> answers;
    AskRewarded(AdVariant::RV_COLLECT_X3, answers);
    Seconds(3);
    ASSERT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(Ads::interstitialCount, 0);
    EXPECT_GE(Ads::timeFromLastInterstitial, 100) << "the time keeps running";
}

TEST_F(Facade, SwitchesPerOccasionAndReviewMode) {
    struct Case {
        const char* key;
        const char* value;
        std::vector<AdVariant> off;
        std::vector<AdVariant> on;
    };
    // Each row names placements that must go off and others that must stay on, so a switch
    // reaching too far fails as well. The "TRUE" row shows that upper case is read too.
    const Case cases[] = {
        {"INTERSTITIALS_ACTIVE", "false", {AdVariant::I_RETRY, AdVariant::I_COLLECT}, {AdVariant::RV_REVIVE}},
        {"interstitials_disabled_i_retry", "TRUE", {AdVariant::I_RETRY}, {AdVariant::I_COLLECT}},
        {"video_active", "false", {AdVariant::RV_REVIVE, AdVariant::RV_COLLECT_X3}, {AdVariant::I_RETRY}},
        {"rewarded_disabled_rv_revive", "true", {AdVariant::RV_REVIVE}, {AdVariant::RV_COLLECT_X3}},
        {"rewarded_disabled_rv_revive", "yes", {}, {AdVariant::RV_REVIVE}},  // unreadable: the default
        {"REVIEW_MODE", "2.1", {AdVariant::RV_REVIVE, AdVariant::I_RETRY}, {}},
    };
    // Puts the pacing in a passing state before each question, so a refusal can only come from the
    // switch under test.
    auto available = [](AdVariant v) {
        Ads::timeFromLastInterstitial = 60;
        Ads::interstitialCount = 1;
        return IsRewardedVariant(v) ? Ads::IsRewardedAvailable(v) : Ads::IsInterstitialAvailable(v);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        BootSdk("", {{c.key, c.value}});
        Seconds(1.5);  // the review mode poll
        for (AdVariant v : c.off) EXPECT_FALSE(available(v)) << AdVariantName(v);
        for (AdVariant v : c.on) EXPECT_TRUE(available(v)) << AdVariantName(v);
        Ads::ShowBanner();
        // Of these settings, review mode alone keeps the banner request from being taken up; the
        // others leave it on.
        EXPECT_EQ(Ads::banerIsActive, std::string(c.key) != "REVIEW_MODE");
    }
}

TEST_F(Facade, NoFillReports) {
    BootSdk("fill=0");
    EXPECT_FALSE(Ads::IsRewardedAvailable(AdVariant::RV_REVIVE));
    // The second identical check is deliberate: it has to add a second report.
    EXPECT_FALSE(Ads::IsRewardedAvailable(AdVariant::RV_REVIVE));
    EXPECT_EQ(noFills_, (std::vector<std::string>{"rv_revive", "rv_revive"})) << "every check by default";

    // The boot does not empty the list, so it is done here.
    noFills_.clear();
    BootSdk("fill=0", {{"check_no_fill", "false"}});
    EXPECT_FALSE(Ads::IsRewardedAvailable(AdVariant::RV_REVIVE));
    EXPECT_TRUE(noFills_.empty());

    // Once per occasion, until an advert is ready again.
    noFills_.clear();
    BootSdk("fill=0", {{"check_no_fill_once_per_variant", "true"}});
    EXPECT_FALSE(Ads::IsRewardedAvailable(AdVariant::RV_REVIVE));
    EXPECT_FALSE(Ads::IsRewardedAvailable(AdVariant::RV_REVIVE));
    EXPECT_FALSE(Ads::IsRewardedAvailable(AdVariant::RV_COLLECT_X3));
    EXPECT_EQ(noFills_, (std::vector<std::string>{"rv_revive", "rv_collect_x3"}));
    Scenario("init=0,delay=0.2,duration=2,fill=1");
    // Waits through Ready and not through the facade, so the polling itself adds no reports.
    ASSERT_TRUE(RunUntil([&] { return Ready(AdVariant::RV_REVIVE); }, 20));
    EXPECT_TRUE(Ads::IsRewardedAvailable(AdVariant::RV_REVIVE));
    // Changed before the request: the advert already loaded still plays, but nothing replaces it,
    // so the placement is empty again afterwards.
    Scenario("init=0,delay=0.2,duration=2,fill=0");  // the load after the video fails
    std::vector<bool> answers;
    AskRewarded(AdVariant::RV_REVIVE, answers);
    Seconds(4);
    ASSERT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(Ads::IsRewardedAvailable(AdVariant::RV_REVIVE));
    // The third entry shows that a ready advert in between allows one more report for the same
    // placement.
    EXPECT_EQ(noFills_, (std::vector<std::string>{"rv_revive", "rv_collect_x3", "rv_revive"}));
}

TEST_F(Facade, WithAdvertsOffForTheInstallationAnInterstitialRequestStillEndsOnce) {
    BootSdk("", {}, {{"Mivex_NO_ADS", 1}});
    int fails = 0;
    auto sub = Mivex::InterstitialFailEvent.Subscribe([&] { ++fails; });
    // The counter may not start at 0, so the check compares against its value before the request.
    const int watched = Ads::adsWatched();
    // Far beyond the 60 s limit, so the pacing cannot be the reason for the refusal.
    Ads::timeFromLastInterstitial = 600;
    EXPECT_FALSE(Ads::IsInterstitialAvailable(AdVariant::I_RETRY));
    int calls = 0;
    Ads::ShowInterstitial(AdVariant::I_RETRY, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    Seconds(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fails, 0) << "no made-up failure";
    EXPECT_EQ(Ads::adsWatched(), watched) << "nothing counted as watched";
    EXPECT_FALSE(Ads::interstitialPending());
}

TEST_F(Facade, TheWatchedCounterReportsItsMilestones) {
    BootSdk("duration=1");
    // One below a milestone: the next watched advert makes 5 and reports it, the one after makes 6
    // and adds no event.
    Ads::SetAdsWatched(4);
    std::vector<bool> answers;
    AskRewarded(AdVariant::RV_COLLECT_X3, answers);
    Seconds(4);
    ASSERT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(Ads::adsWatched(), 5);
    ASSERT_EQ(analytics_->Count("ADS_WATCHED"), 1);
    // The number is sent as text, hence the comparison with a string.
    for (const auto& e : analytics_->events)
        if (e.name == "ADS_WATCHED") {
            EXPECT_EQ(std::get<std::string>(e.parameters.at("Count")), "5");
        }
    AskRewarded(AdVariant::RV_COLLECT_X3, answers);
    Seconds(4);
    EXPECT_EQ(Ads::adsWatched(), 6);
    EXPECT_EQ(analytics_->Count("ADS_WATCHED"), 1);
}

TEST_F(Facade, TheBannerIsAskedForOnceASecondAfterAdvertsStartUnlessSwitchedOff) {
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active);
        Talvex::Firebase::RemoteConfigValues remote;
        if (!active) remote["BANNERS_ACTIVE"] = "false";
        BootSdk("", remote);
        // BootSdk plays one second beyond the network's initialization, so the banner request has
        // been made, or held back, by now.
        EXPECT_EQ(Ads::banerIsActive, active);
        Ads::HideBanner();
        EXPECT_EQ(Ads::banerIsActive, active) << "the request stands for the run";
    }
}

}  // namespace
}  // namespace ads_test
