/*
 * Runs the mediation SDK against scripted scenarios and checks which advert callbacks come, in
 * what order and at what simulated time. A scenario is short text that fixes delays, fill, the
 * outcome of a show, the reward and the price; it is set before initialisation, and loads and
 * shows follow. Answers travel through the main-thread queue, so nothing arrives until a test
 * steps frames. The SDK's state is process-wide, so table tests reset it between rows and usually
 * attach a new Recorder after starting. Later tests cover attended shows, which wait for a press
 * on the close button, and the panel that displays them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "platform/EventLog.h"
#include "platform/MediationAdPanel.h"
#include "platform/MediationSdk.h"
#include "tests/support/TempDir.h"

namespace {

using platform::MediationAdInfo;
using platform::MediationErrorInfo;
using platform::MediationReward;
using platform::MediationScenario;
using platform::MediationSdk;
using platform::ParseMediationScenario;

const std::string kRewarded = "rewarded-unit";
const std::string kInter = "inter-unit";
const std::string kBanner = "banner-unit";

// Every callback of the SDK as one line, with the real time it arrived at.
struct Recorder {
    // calls and times run in parallel: the line at index i arrived at times[i].
    std::vector<std::string> calls;
    std::vector<double> times;
    // Filled by revenue callbacks only, so its indices do not match those of calls.
    std::vector<double> revenues;
    // Holds the subscriptions as long as the Recorder lives. The handlers capture its address, so
    // a Recorder must not be copied or moved.
    std::vector<engine::Subscription> subs;

    // The one place that appends to calls and times, which keeps the two at the same length.
    void Add(std::string line) {
        calls.push_back(std::move(line));
        times.push_back(engine::Time::realtimeSinceStartup());
    }
    template <class N>
    void Info(N& n, std::string name) {
        // The name is copied into the handler because the parameter ends with this call, long
        // before the first callback.
        subs.push_back(n.Subscribe([this, name](std::string unit, MediationAdInfo info) {
            if (name.ends_with(".revenue")) revenues.push_back(info.revenue);
            Add(name + " " + unit);
        }));
    }
    template <class N>
    void Error(N& n, std::string name) {
        // The error code becomes part of the line, as in "r.loadFailed rewarded-unit 204", so
        // comparing lines also compares codes.
        subs.push_back(n.Subscribe([this, name](std::string unit, MediationErrorInfo e) {
            Add(name + " " + unit + " " + std::to_string(e.code));
        }));
    }
    template <class N>
    void DisplayError(N& n, std::string name) {
        // Display failures pass the advert's details as a third argument, so they need a handler
        // of their own shape; the details are not recorded.
        subs.push_back(n.Subscribe([this, name](std::string unit, MediationErrorInfo e, MediationAdInfo) {
            Add(name + " " + unit + " " + std::to_string(e.code));
        }));
    }

    // Only what happens after construction is recorded. Tests that build the Recorder after Start
    // therefore do not see the "initialised" line.
    Recorder() {
        subs.push_back(MediationSdk::OnSdkInitialized.Subscribe([this] { Add("initialised"); }));
        Info(MediationSdk::OnInterstitialLoaded, "i.loaded");
        Error(MediationSdk::OnInterstitialLoadFailed, "i.loadFailed");
        DisplayError(MediationSdk::OnInterstitialDisplayFailed, "i.displayFailed");
        Info(MediationSdk::OnInterstitialDisplayed, "i.displayed");
        Info(MediationSdk::OnInterstitialClicked, "i.clicked");
        Info(MediationSdk::OnInterstitialHidden, "i.hidden");
        Info(MediationSdk::OnInterstitialRevenuePaid, "i.revenue");
        Info(MediationSdk::OnRewardedLoaded, "r.loaded");
        Error(MediationSdk::OnRewardedLoadFailed, "r.loadFailed");
        DisplayError(MediationSdk::OnRewardedDisplayFailed, "r.displayFailed");
        Info(MediationSdk::OnRewardedDisplayed, "r.displayed");
        Info(MediationSdk::OnRewardedClicked, "r.clicked");
        Info(MediationSdk::OnRewardedHidden, "r.hidden");
        Info(MediationSdk::OnRewardedRevenuePaid, "r.revenue");
        subs.push_back(MediationSdk::OnRewardedReceivedReward.Subscribe(
            [this](std::string unit, MediationReward, MediationAdInfo) { Add("r.reward " + unit); }));
        Info(MediationSdk::OnBannerLoaded, "b.loaded");
        Error(MediationSdk::OnBannerLoadFailed, "b.loadFailed");
        Info(MediationSdk::OnBannerClicked, "b.clicked");
        Info(MediationSdk::OnBannerRevenuePaid, "b.revenue");
    }
    // Gives the time of the first matching line. The result for a line that never came is -1,
    // which no real time on the clock can equal.
    double TimeOf(const std::string& call) const {
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (calls[i] == call) return times[i];
        return -1;
    }
};

// A world on a virtual clock whose frames drain the platform's main-thread queue.
class Mediation : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ProcessState::ResetAll();
        engine::Settings::UseInMemory();
    }
    void TearDown() override {
        // The world is destroyed before the state it ran with is reset.
        world_.reset();
        engine::ProcessState::ResetAll();
    }
    // The clock moves on before the queue is drained, so a callback sees the time and frame number
    // of the frame that delivers it.
    void Frame() {
        world_->Step(1.0 / 60);
        engine::MainThreadQueue::Drain();
    }
    void Seconds(double s) {
        // Rounded to whole frames: 0.1 s is 6 frames and 0.05 s is 3.
        for (long i = 0; i < std::lround(s * 60); ++i) Frame();
    }
    MediationScenario Scenario(std::string_view text) {
        const auto result = ParseMediationScenario(text);
        // An ASSERT cannot be used in a function that returns a value. After a failure the test
        // goes on with the default scenario that a bad text yields.
        EXPECT_TRUE(result.ok()) << result.error;
        return result.scenario;
    }
    // Initialised at once, with nothing recorded yet.
    void Start(std::string_view text) {
        // The text must not set init itself, since a key given twice is an error. An empty text is
        // fine, because the empty pair after the comma is skipped.
        MediationSdk::SetScenario(Scenario("init=0," + std::string(text)));
        MediationSdk::InitializeSdk();
        // Even with a delay of zero the answer comes on a later frame, so a few frames are needed.
        Seconds(0.1);
        // A failed ASSERT leaves only this helper, and the calling test carries on.
        ASSERT_TRUE(MediationSdk::IsInitialized());
    }
    std::unique_ptr<engine::World> world_ = std::make_unique<engine::World>();
};

TEST_F(Mediation, ScenarioTextReadsEveryKeyAndPrintsBackToItself) {
    struct Case {
        const char* text;
        MediationScenario expected;
    };
    // Sets all eleven keys, so that a key lost in parsing or printing shows up as a difference.
    MediationScenario full;
    full.initSeconds = 2;
    full.loadSeconds = 0.25;
    full.fillRate = 0.8;
    full.seed = 42;
    full.fillPattern = "0110";
    full.show = MediationScenario::ShowOutcome::Closed;
    full.durationSeconds = 3.5;
    full.reward = MediationScenario::RewardRule::Never;
    full.rewardAfterHideSeconds = 0.3;
    full.click = true;
    full.ecpm = 4.5;
    MediationScenario fillOnly;
    fillOnly.fillRate = 0.8;
    MediationScenario failed;
    failed.show = MediationScenario::ShowOutcome::Failed;
    // The text says -7 and the expected value is -1: negative values are brought to one form, so
    // two scenarios that differ only there compare as equal.
    failed.rewardAfterHideSeconds = -1;
    // Spaces around keys and values and empty pairs are ignored, and commas and line ends of
    // either style separate pairs. A line that starts with # is skipped whole, even if it contains
    // commas. Naming a default, as reward=always does, changes nothing.
    const Case cases[] = {
        {"", MediationScenario{}},
        {"fill=0.8,reward=always", fillOnly},
        {" fill = 0.8 ,, ", fillOnly},
        {"show=failed,reward_after_hide=-7", failed},
        {"init=2,delay=0.25,fill=0.8,seed=42,pattern=0110,show=closed,duration=3.5,reward=never,"
         "reward_after_hide=0.3,click=true,ecpm=4.5",
         full},
        {"# a scenario file\ninit=2\r\ndelay=0.25\nfill=0.8\nseed=42\npattern=0110\n# one, with commas\n"
         "show=closed,duration=3.5\nreward=never\nreward_after_hide=0.3\nclick=true\necpm=4.5\n",
         full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto result = ParseMediationScenario(c.text);
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(result.scenario, c.expected);
        // Goes from text to scenario, back to text and to a scenario again, which shows that
        // printing loses no value.
        const auto again = ParseMediationScenario(result.scenario.ToText());
        ASSERT_TRUE(again.ok()) << again.error;
        EXPECT_EQ(again.scenario, c.expected) << result.scenario.ToText();
    }
    // Pins the printed form too: a fixed key order and numbers without padding.
    EXPECT_EQ(full.ToText(),
              "init=2,delay=0.25,fill=0.8,seed=42,pattern=0110,show=closed,duration=3.5,reward=never,"
              "reward_after_hide=0.3,click=true,ecpm=4.5");
}

TEST_F(Mediation, BadScenarioTextGivesTheDefaultAndSaysWhichPairIsWrong) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    // The comma in "fill=0,8" splits it into "fill=0" and "8", so the message names "8". 1e300 is
    // finite but is still refused as a duration, and the long seed has more digits than a 64-bit
    // number can hold. A # after a comma starts no comment, because comments are recognised only
    // at the start of a line.
    const Case cases[] = {
        {"fill=0.8,colour=red", "\"colour=red\": unknown key"},
        {"fill", "\"fill\": expected key=value"},
        {"fill=1.5", "share from 0 to 1"},
        {"fill=0,8", "\"8\": expected key=value"},
        {"fill=", "share from 0 to 1"},
        {"fill=nan", "share"},
        {"init=inf", "expected seconds"},
        {"init=-1", "expected seconds"},
        {"init=1e300", "expected seconds"},
        {"delay=2s", "expected seconds"},
        {"ecpm=-4", "expected USD"},
        {"seed=-1", "whole number"},
        {"seed=99999999999999999999999", "whole number"},
        {"pattern=1021", "digits 0 or 1"},
        {"show=sometimes", "watched, closed or failed"},
        {"reward=maybe", "always or never"},
        {"click=yes", "true or false"},
        {"fill=1,fill=0", "given twice"},
        {"fill=1,#comment", "expected key=value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto result = ParseMediationScenario(c.text);
        EXPECT_FALSE(result.ok());
        EXPECT_NE(result.error.find(c.mentions), std::string::npos) << result.error;
        // One bad pair discards the whole text. In "fill=0.8,colour=red" the first pair is good,
        // yet the fill rate stays at its default.
        EXPECT_EQ(result.scenario, MediationScenario{});
    }
}

TEST_F(Mediation, ScenarioComesFromAFileOrTheSetting) {
    testing_support::TempDir dir{"tp-mediation"};
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read.
    std::ofstream(dir / "ads.txt") << "# no fill\nfill=0\n";
    const auto fromFile = platform::LoadMediationScenarioFile(dir / "ads.txt");
    ASSERT_TRUE(fromFile.ok()) << fromFile.error;
    EXPECT_EQ(fromFile.scenario.fillRate, 0);
    const auto missing = platform::LoadMediationScenarioFile(dir / "absent.txt");
    EXPECT_NE(missing.error.find("cannot be read"), std::string::npos);

    // With no setting stored, this reader gives the default scenario.
    EXPECT_EQ(platform::MediationScenarioFromSetting().scenario, MediationScenario{});
    engine::Settings::Get().SetString(MediationScenario::kSettingKey, "ecpm=4.5,show=closed");
    const auto fromSetting = platform::MediationScenarioFromSetting();
    ASSERT_TRUE(fromSetting.ok()) << fromSetting.error;
    EXPECT_EQ(fromSetting.scenario.ecpm, 4.5);
    EXPECT_EQ(fromSetting.scenario.show, MediationScenario::ShowOutcome::Closed);
}

TEST_F(Mediation, InitialisesAfterItsDelayOnce) {
    Recorder r;
    MediationSdk::SetScenario(Scenario("init=2"));
    // The key and the user id share a word, so the search at the end covers both.
    MediationSdk::SetSdkKey("sdk-key-secret");
    MediationSdk::SetUserId("user-id-secret");
    MediationSdk::InitializeSdk();
    EXPECT_FALSE(MediationSdk::IsInitialized());
    Seconds(1.9);
    EXPECT_FALSE(MediationSdk::IsInitialized());
    EXPECT_TRUE(r.calls.empty());
    // This second call comes at 1.9 s. If it restarted the delay, the SDK would be ready at 3.9 s
    // and not at the 2.1 s checked next.
    MediationSdk::InitializeSdk();  // asks nothing more
    Seconds(0.2);
    EXPECT_TRUE(MediationSdk::IsInitialized());
    // Runs on to 5.1 s, past the moment at which an answer to the second call would be due, and
    // there is still just one line.
    Seconds(3);
    EXPECT_EQ(r.calls, std::vector<std::string>{"initialised"});
    for (const auto& e : platform::EventLog::EventsOf(MediationSdk::kStandIn))
        EXPECT_EQ(e.ToJsonLine().find("secret"), std::string::npos) << e.ToJsonLine();
}

TEST_F(Mediation, RewardedOutcomesFollowTheScenario) {
    struct Case {
        const char* scenario;
        std::vector<std::string> expected;  // after the load and one show
        double hiddenAfter;                 // seconds from the show; -1: never hidden
    };
    const std::string u = " " + kRewarded;
    // The show lasts 4 s in all rows. A watched advert hides at its end and a closed one halfway,
    // at 2 s, without a reward. With fill=0 the load fails with 204, and the show that follows
    // fails with -24. A delayed reward is the one case where it comes after the hiding.
    const Case cases[] = {
        {"fill=1,show=watched",
         {"r.loaded" + u, "r.displayed" + u, "r.revenue" + u, "r.reward" + u, "r.hidden" + u},
         4},
        {"fill=1,show=closed", {"r.loaded" + u, "r.displayed" + u, "r.revenue" + u, "r.hidden" + u}, 2},
        {"fill=1,show=watched,reward=never", {"r.loaded" + u, "r.displayed" + u, "r.revenue" + u, "r.hidden" + u}, 4},
        {"fill=1,show=failed", {"r.loaded" + u, "r.displayFailed" + u + " -4205"}, -1},
        {"fill=0", {"r.loadFailed" + u + " 204", "r.displayFailed" + u + " -24"}, -1},
        {"fill=1,click=true",
         {"r.loaded" + u, "r.displayed" + u, "r.revenue" + u, "r.clicked" + u, "r.reward" + u, "r.hidden" + u},
         4},
        {"fill=1,reward_after_hide=0.3",
         {"r.loaded" + u, "r.displayed" + u, "r.revenue" + u, "r.hidden" + u, "r.reward" + u},
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        engine::ProcessState::ResetAll();
        Start(std::string(c.scenario) + ",duration=4,delay=0.5");
        // Attached after Start, so the expected lists begin with the answer to the load.
        Recorder r;
        MediationSdk::LoadRewardedAd(kRewarded);
        Seconds(0.6);
        // 0.6 s is past the load delay of 0.5 s, so exactly one answer must be there, and the
        // advert is ready just when that answer is "loaded".
        EXPECT_EQ(MediationSdk::IsRewardedAdReady(kRewarded), r.calls.size() == 1 && r.calls[0] == "r.loaded" + u);
        const double shownAt = engine::Time::realtimeSinceStartup();
        MediationSdk::ShowRewardedAd(kRewarded, "RV_REVIVE");
        EXPECT_FALSE(MediationSdk::IsRewardedAdReady(kRewarded)) << "a shown advert is spent";
        // Long enough for the 4 s show and a reward 0.3 s after it, with time left for any surplus
        // callback to appear.
        Seconds(6);
        EXPECT_EQ(r.calls, c.expected);
        const double hidden = r.TimeOf("r.hidden" + u);
        if (c.hiddenAfter < 0) {
            EXPECT_LT(hidden, 0);
        } else {
            // The tolerance of 0.05 s is three frames, room for answers that wait for the next
            // drain.
            EXPECT_NEAR(hidden - shownAt, c.hiddenAfter, 0.05);
        }
        if (std::string(c.scenario).find("after_hide") != std::string::npos) {
            EXPECT_NEAR(r.TimeOf("r.reward" + u) - hidden, 0.3, 0.05);
        }
        EXPECT_FALSE(MediationSdk::CurrentShow().has_value());
    }
}

TEST_F(Mediation, CallbacksNeverComeInsideTheCallNorInTheFrameThatAsked) {
    Recorder r;
    // With no delay configured anywhere, only the queue can keep an answer out of the call that
    // asked for it.
    MediationSdk::SetScenario(Scenario("init=0,delay=0,duration=0"));
    // Asked before initialisation: failures, each on a later frame.
    MediationSdk::LoadInterstitial(kInter);
    MediationSdk::ShowRewardedAd(kRewarded, "RV_REVIVE");
    // The two requests above were made first, and their -5201 failures are expected ahead of
    // "initialised".
    MediationSdk::InitializeSdk();
    EXPECT_TRUE(r.calls.empty());

    // A load asked from inside a callback is answered on a later frame than that callback.
    std::int64_t initFrame = -1, loadedFrame = -1;
    // The frame numbers start at -1, so the checks below also fail if a handler never runs.
    auto a = MediationSdk::OnSdkInitialized.Subscribe([&] {
        initFrame = engine::Time::frameCount();
        MediationSdk::LoadRewardedAd(kRewarded);
        MediationSdk::LoadInterstitial(kInter);
    });
    auto b = MediationSdk::OnRewardedLoaded.Subscribe([&](std::string, MediationAdInfo) {
        loadedFrame = engine::Time::frameCount();
        // The order of the two shows matters: the rewarded advert is taken first, so the
        // interstitial fails with -23. This differs from the -24 given when nothing was loaded.
        MediationSdk::ShowRewardedAd(kRewarded, "RV_REVIVE");
        MediationSdk::ShowInterstitial(kInter, "I_RETRY");  // another advert is on its way: fails
    });
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_GE(initFrame, 0);
    EXPECT_GT(loadedFrame, initFrame);
    // The interstitial's loaded line follows the rewarded one because the loads were asked in that
    // order. Its display failure comes after the rewarded advert's display and revenue.
    const std::vector<std::string> expected = {"i.loadFailed inter-unit -5201",
                                               "r.displayFailed rewarded-unit -5201",
                                               "initialised",
                                               "r.loaded rewarded-unit",
                                               "i.loaded inter-unit",
                                               "r.displayed rewarded-unit",
                                               "r.revenue rewarded-unit",
                                               "i.displayFailed inter-unit -23",
                                               "r.reward rewarded-unit",
                                               "r.hidden rewarded-unit"};
    EXPECT_EQ(r.calls, expected);
}

TEST_F(Mediation, EachImpressionPaysTheConfiguredEcpm) {
    Start("ecpm=4.5,delay=0,duration=1");
    Recorder r;
    // Each round loads anew, since a show uses up the advert, and waits 1.2 s so that the 1 s show
    // is over before the next load.
    for (int i = 0; i < 3; ++i) {
        MediationSdk::LoadInterstitial(kInter);
        Seconds(0.1);
        MediationSdk::ShowInterstitial(kInter, "I_RETRY");
        Seconds(1.2);
    }
    MediationSdk::CreateBanner(kBanner, platform::BannerPosition::BottomCenter);
    MediationSdk::ShowBanner(kBanner);  // shown before it has loaded: pays once it has
    Seconds(0.1);
    EXPECT_TRUE(MediationSdk::IsBannerVisible(kBanner));
    // Hiding and showing a loaded banner counts as a new impression and pays again.
    MediationSdk::HideBanner(kBanner);
    MediationSdk::ShowBanner(kBanner);
    Seconds(0.1);
    // The eCPM is the price of a thousand impressions, so 4.5 pays 4.5 / 1000 = 0.0045 each. Three
    // interstitials and two banner displays give five payments.
    EXPECT_EQ(r.revenues, std::vector<double>(5, 0.0045));
    EXPECT_EQ(std::count(r.calls.begin(), r.calls.end(), "i.hidden inter-unit"), 3);
    EXPECT_EQ(std::count(r.calls.begin(), r.calls.end(), "b.revenue banner-unit"), 2);
}

TEST_F(Mediation, BannerWithoutFillFailsToLoadAndNeverShows) {
    Start("fill=0,delay=0");
    Recorder r;
    MediationSdk::ShowBanner(kBanner);  // not created: nothing
    MediationSdk::CreateBanner(kBanner, platform::BannerPosition::BottomCenter);
    // The request to show does not override the missing fill: the banner stays invisible and pays
    // nothing.
    MediationSdk::ShowBanner(kBanner);
    Seconds(0.2);
    EXPECT_FALSE(MediationSdk::IsBannerVisible(kBanner));
    EXPECT_EQ(r.calls, std::vector<std::string>{"b.loadFailed banner-unit 204"});
}

TEST_F(Mediation, FillIsRepeatableFromThePatternOrTheSeed) {
    // Starts a fresh run for the given text and writes one digit per load, 1 for filled and 0 for
    // failed. The restart puts the pattern or the random sequence back to its beginning, which
    // makes two calls comparable.
    const auto outcomes = [&](std::string_view text, int loads) {
        engine::ProcessState::ResetAll();
        Start(std::string(text) + ",delay=0,duration=0");
        std::string seen;
        auto ok = MediationSdk::OnInterstitialLoaded.Subscribe([&](std::string, MediationAdInfo) { seen += '1'; });
        auto no =
            MediationSdk::OnInterstitialLoadFailed.Subscribe([&](std::string, MediationErrorInfo) { seen += '0'; });
        for (int i = 0; i < loads; ++i) {
            MediationSdk::LoadInterstitial(kInter);
            Seconds(0.05);
            // Uses up a loaded advert, so that each pass begins without one and its load gets an
            // answer of its own.
            if (MediationSdk::IsInterstitialReady(kInter)) {
                MediationSdk::ShowInterstitial(kInter, "I_RETRY");
                Seconds(0.05);
            }
        }
        return seen;
    };
    // The pattern repeats when it runs out: 001, 001 and then 0 for seven loads.
    EXPECT_EQ(outcomes("pattern=001", 7), "0010010");
    EXPECT_EQ(outcomes("fill=1", 4), "1111");
    EXPECT_EQ(outcomes("fill=0", 4), "0000");
    // The same seed must repeat all 40 results and another seed must differ. The checks for both
    // digits rule out a fill that ignores the rate and gives a constant answer.
    const std::string first = outcomes("fill=0.5,seed=7", 40);
    EXPECT_EQ(outcomes("fill=0.5,seed=7", 40), first);
    EXPECT_NE(outcomes("fill=0.5,seed=8", 40), first);
    EXPECT_NE(first.find('0'), std::string::npos);
    EXPECT_NE(first.find('1'), std::string::npos);
}

TEST_F(Mediation, AttendedShowsWaitForTheCloseButton) {
    struct Case {
        double closeAfter;
        bool rewarded;
    };
    // The advert runs for 3 s. Closing after 1 s forfeits the reward, while closing after 3.2 s
    // earns it.
    for (const Case c : {Case{1, false}, Case{3.2, true}}) {
        SCOPED_TRACE(c.closeAfter);
        engine::ProcessState::ResetAll();
        Start("delay=0,duration=3");
        MediationSdk::SetAttended(true);
        Recorder r;
        MediationSdk::LoadRewardedAd(kRewarded);
        Seconds(0.1);
        MediationSdk::ShowRewardedAd(kRewarded, "RV_COLLECT_X3");
        EXPECT_FALSE(MediationSdk::CurrentShow().has_value()) << "displayed on a later frame";
        Frame();
        const auto show = MediationSdk::CurrentShow();
        ASSERT_TRUE(show.has_value());
        EXPECT_EQ(show->placement, "RV_COLLECT_X3");
        // One frame may already have passed, and at 1/60 s or about 0.017 s it fits within the
        // tolerance.
        EXPECT_NEAR(show->remainingSeconds, 3, 0.02);
        MediationSdk::ClickShow();
        Seconds(c.closeAfter);
        // In the second case the 3 s are over by now, but an attended show stays until it is
        // closed.
        ASSERT_TRUE(MediationSdk::CurrentShow().has_value()) << "nobody closed it yet";
        MediationSdk::CloseShow();
        MediationSdk::CloseShow();  // a second press is ignored
        Seconds(0.1);
        EXPECT_FALSE(MediationSdk::CurrentShow().has_value());
        const bool rewarded = std::count(r.calls.begin(), r.calls.end(), "r.reward " + kRewarded) == 1;
        EXPECT_EQ(rewarded, c.rewarded);
        // Exactly one "hidden" line, so the second press did not end the show again.
        EXPECT_EQ(std::count(r.calls.begin(), r.calls.end(), "r.hidden " + kRewarded), 1);
        EXPECT_EQ(std::count(r.calls.begin(), r.calls.end(), "r.clicked " + kRewarded), 1);
    }
}

TEST_F(Mediation, AnswersStillQueuedWhenTheRunEndsAreDropped) {
    MediationSdk::SetScenario(Scenario("init=1"));
    MediationSdk::InitializeSdk();
    engine::ProcessState::ResetAll();
    // Attached after the reset, so anything it recorded would have come from the run that had
    // already ended.
    Recorder r;
    Seconds(2);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_FALSE(MediationSdk::IsInitialized());
    EXPECT_EQ(MediationSdk::Scenario(), MediationScenario::Unconfigured());
}

TEST_F(Mediation, WithoutAScenarioTheSettingDecidesAndWithoutOneNothingFills) {
    struct Case {
        const char* setting;  // nullptr: absent
        bool fills;
    };
    // A stored scenario fills unless it says otherwise, but a setting that cannot be read, such as
    // "fill=lots", fills nothing, just like an absent one.
    for (const Case c :
         {Case{nullptr, false}, Case{"init=0,delay=0", true}, Case{"init=0,fill=0", false}, Case{"fill=lots", false}}) {
        // The absent case is a null pointer, which must not be printed as text.
        SCOPED_TRACE(c.setting ? c.setting : "(absent)");
        engine::ProcessState::ResetAll();
        engine::Settings::UseInMemory();
        if (c.setting) engine::Settings::Get().SetString(MediationScenario::kSettingKey, c.setting);
        Recorder r;
        MediationSdk::InitializeSdk();
        // Enough time for each row to initialise, including those without a usable init value.
        Seconds(1.5);
        ASSERT_TRUE(MediationSdk::IsInitialized());
        MediationSdk::LoadRewardedAd(kRewarded);
        Seconds(1);
        EXPECT_EQ(MediationSdk::IsRewardedAdReady(kRewarded), c.fills);
    }
}

TEST_F(Mediation, TheWindowPanelCountsDownAndItsCloseButtonEndsTheAdvert) {
    for (const bool waitForTheEnd : {false, true}) {
        SCOPED_TRACE(waitForTheEnd);
        engine::ProcessState::ResetAll();
        Start("delay=0,duration=3");
        MediationSdk::SetAttended(true);
        Recorder r;
        MediationSdk::LoadRewardedAd(kRewarded);
        Seconds(0.1);
        MediationSdk::ShowRewardedAd(kRewarded, "RV_REVIVE");
        Seconds(0.1);
        // The panel is looked up in the world because the test does not create it; it appears
        // there once the attended show is displayed.
        auto* panel = world_->FindObjectOfType<platform::MediationAdPanel>();
        ASSERT_NE(panel, nullptr) << "the advert is on screen";
        // About 2.9 s are left at this point and the text says 3. One second later about 1.9 s are
        // left and it says 2.
        EXPECT_EQ(panel->countdownText(), "Reward in 3 s");
        // With the 0.1 s already passed, 3.1 s bring the show to its full length, while 1.0 s
        // leaves it unfinished.
        Seconds(waitForTheEnd ? 3.1 : 1.0);
        EXPECT_EQ(panel->countdownText(), waitForTheEnd ? "You can close the advert" : "Reward in 2 s");
        panel->learnMoreButton()->Press();
        panel->closeButton()->Press();
        Seconds(0.2);
        // Searched for again instead of using the pointer from above, which may no longer be valid
        // once the advert is closed.
        EXPECT_EQ(world_->FindObjectOfType<platform::MediationAdPanel>(), nullptr) << "gone with the advert";
        // Pressing the panel's button follows the same rule as closing through the SDK: the reward
        // comes only if the countdown had ended. The click is counted in both cases.
        EXPECT_EQ(std::count(r.calls.begin(), r.calls.end(), "r.reward " + kRewarded), waitForTheEnd ? 1 : 0);
        EXPECT_EQ(std::count(r.calls.begin(), r.calls.end(), "r.clicked " + kRewarded), 1);
    }
}

}  // namespace
