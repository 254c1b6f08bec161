// The mediation provider against the test network: outcomes of rewarded videos, the reward window,
// load retries, consent, the banner asked for early, and impression revenue.
#include <clocale>
#include <cmath>

#include "platform/EventLog.h"
#include "sdk/ads/AdImpressionTracker.h"
#include "sdk/ads/AppLovinProvider.h"
#include "tests/sdk/ads/AdsFixture.h"

namespace ads_test {
namespace {

using platform::MediationSdk;
using Zentari::HyperCasual::AppLovinProvider;

class Provider : public AdsFixture {
protected:
    // Subscribes before Initialize() so that the first load request is timed too, and passes
    // consent on before the start. Each call creates a new provider, but outcomes_ keeps growing
    // within a test, so a looping test has to clear it.
    AppLovinProvider* Start(bool consent = true, bool autoCaching = true) {
        AppLovinProvider* p = world_->CreateObject("AppLovinProvider")->AddComponent<AppLovinProvider>();
        subs_.push_back(p->VideoSuccessEvent.Subscribe([this] { outcomes_.push_back("success"); }));
        subs_.push_back(p->VideoCaneceledEvent.Subscribe([this] { outcomes_.push_back("cancel"); }));
        subs_.push_back(
            p->VideoFailEvent.Subscribe([this](const std::string& at) { outcomes_.push_back("fail " + at); }));
        subs_.push_back(p->GetVideoRequestEvent.Subscribe([this] { videoRequests_.push_back(Now()); }));
        p->SetConsent(consent);
        p->Initialize(autoCaching);
        return p;
    }
    // Shows a video once one is loaded and plays until its outcome (and a little after).
    void PlayVideo(AppLovinProvider* p, const std::string& placement) {
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(RunUntil([&] { return p->IsVideoAvailable(placement); }, 10)) << "no video loaded";
        // Remembering the length lets the helper wait for a new outcome, so it can run several
        // times over the same list.
        const size_t before = outcomes_.size();
        p->ShowVideo(placement);
        EXPECT_EQ(outcomes_.size(), before) << "nothing inside the call";
        RunUntil([&] { return outcomes_.size() > before; }, 20);
        // Two seconds outlast the latest reward scripted in these tests, 0.7 s after the hide, so
        // a second outcome would be in the list before the caller compares it.
        Seconds(2);  // anything late would show here
    }

    std::vector<std::string> outcomes_;
    std::vector<double> videoRequests_;
    std::vector<engine::Subscription> subs_;
};

TEST_F(Provider, EveryRewardedVideoEndsInExactlyOneOutcome) {
    struct Case {
        const char* scenario;
        const char* outcome;
    };
    const Case cases[] = {
        {"show=watched", "success"},          {"show=closed", "cancel"}, {"reward=never", "cancel"},
        {"reward_after_hide=0.3", "success"},  // inside the half second after the hide
        {"reward_after_hide=0.7", "cancel"},   // too late: dropped
        {"show=failed", "fail RV_REVIVE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        Boot();
        // The script is set after Boot() and before Start(), so the provider meets it from its
        // first load. The case appends the one setting that decides the outcome.
        Scenario(std::string("init=0.5,delay=0.2,duration=1,") + c.scenario);
        AppLovinProvider* p = Start();
        // The fixture lives through the whole loop; without this the previous case's outcome would
        // break the comparison with a single entry.
        outcomes_.clear();
        PlayVideo(p, "RV_REVIVE");
        EXPECT_EQ(outcomes_, std::vector<std::string>{c.outcome});
        // The flag has to fall after a failed show as well as after a finished one.
        EXPECT_FALSE(p->IsVideoShowed());
    }
}

TEST_F(Provider, ALateRewardNeverCountsForTheNextVideo) {
    Boot();
    Scenario("init=0,delay=0.1,duration=1,reward_after_hide=0.7");
    AppLovinProvider* p = Start();
    PlayVideo(p, "RV_COLLECT_X3");
    // The script changes under the same running provider, so anything left over from the first
    // video is still there. Its reward comes 0.7 s after the hide, when the half second has
    // already ended in a cancel; if it were kept, the second video would turn into a "success".
    Scenario("init=0,delay=0.1,duration=1,show=closed");
    PlayVideo(p, "RV_REVIVE");
    EXPECT_EQ(outcomes_, (std::vector<std::string>{"cancel", "cancel"}));
}

TEST_F(Provider, AVideoAskedForWithNothingLoadedFailsAtTheEndOfTheFrame) {
    Boot();
    Scenario("init=0,fill=0");
    AppLovinProvider* p = Start();
    Seconds(1);
    EXPECT_FALSE(p->IsVideoAvailable("RV_REVIVE"));
    p->ShowVideo("RV_REVIVE");
    EXPECT_TRUE(outcomes_.empty()) << "not inside the call";
    Frames(1);
    // The handler joins "fail " and the placement, so the trailing space is all that remains with
    // an empty placement. RV_REVIVE was asked for but not shown, so it is not named.
    EXPECT_EQ(outcomes_, std::vector<std::string>{"fail "}) << "the placement of the last video shown: none yet";
    EXPECT_FALSE(p->IsVideoShowed());
}

TEST_F(Provider, FailedLoadsRetryAfterGrowingDelaysAndASuccessResetsThem) {
    Boot();
    // Loads 1-3 fail, 4 fills, 5 (after the video) fails again.
    Scenario("init=0,delay=0,duration=0.5,pattern=0001");
    AppLovinProvider* p = Start(true, /*autoCaching=*/false);
    ASSERT_TRUE(RunUntil([&] { return p->IsVideoAvailable(""); }, 20));
    ASSERT_EQ(videoRequests_.size(), 4u);
    // The delay grows by the square root of 2 with each failed load: 1.41 s, 2 s, 2.83 s. Four
    // requests give these three gaps, about 6.2 s together, well inside the 20 s limit above.
    const double expected[] = {std::sqrt(2.0), 2.0, 2.0 * std::sqrt(2.0)};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(videoRequests_[i + 1] - videoRequests_[i], expected[i], 0.1) << "retry " << i + 1;
    EXPECT_EQ(p->retryAttempt, 0);
    PlayVideo(p, "RV_REVIVE");
    // Index 4 is the load after the video, which fails, and index 5 is its retry. The fill at load
    // 4 put the counter back to 0, so the gap is 1.41 s again; a fourth step of the growth would
    // be 4 s.
    ASSERT_TRUE(RunUntil([&] { return videoRequests_.size() >= 6; }, 10));
    EXPECT_NEAR(videoRequests_[5] - videoRequests_[4], std::sqrt(2.0), 0.1) << "the delay starts over";
    EXPECT_TRUE(platform::EventLog::EventsOf(MediationSdk::kStandIn, "LoadInterstitial").empty())
        << "manual caching: no interstitial until asked";
}

TEST_F(Provider, InterstitialsWithManualCachingLoadWhenAskedAndAgainAfterEachClose) {
    Boot();
    Scenario("init=0,delay=0.1,duration=0.5");
    AppLovinProvider* p = Start(true, false);
    int closed = 0;
    auto sub = p->EndOfAdEvent.Subscribe([&] { ++closed; });
    Seconds(1);
    // Reads the event log anew at each call, so the same count can be checked at every stage.
    auto loads = [] { return platform::EventLog::EventsOf(MediationSdk::kStandIn, "LoadInterstitial").size(); };
    EXPECT_EQ(loads(), 0u);
    EXPECT_FALSE(p->IsInterstitialReady("I_RETRY"));
    p->ShowAdWithLocation("I_RETRY");  // nothing ready: ignored
    p->StartCachingInterstitial();
    ASSERT_TRUE(RunUntil([&] { return p->IsInterstitialReady("I_RETRY"); }, 5));
    EXPECT_EQ(loads(), 1u);
    p->ShowAdWithLocation("I_RETRY");
    // The flag rises inside the call and has to be down again once EndOfAdEvent has arrived.
    EXPECT_TRUE(p->isAdShow);
    ASSERT_TRUE(RunUntil([&] { return closed == 1; }, 5));
    EXPECT_FALSE(p->isAdShow);
    EXPECT_EQ(loads(), 2u) << "the next one is loaded after the close";
}

TEST_F(Provider, ConsentReachesTheNetworkAsConsentAndDoNotSell) {
    for (const bool consent : {true, false}) {
        Boot();
        Scenario("init=0");
        Start(consent);
        const auto hasConsent = platform::EventLog::EventsOf(MediationSdk::kStandIn, "SetHasUserConsent");
        const auto doNotSell = platform::EventLog::EventsOf(MediationSdk::kStandIn, "SetDoNotSell");
        // Sizes are asserted before indexing, since there is no element 0 in an empty result.
        // Exactly one event per pass also means that nothing is carried over from the previous
        // pass.
        ASSERT_EQ(hasConsent.size(), 1u);
        ASSERT_EQ(doNotSell.size(), 1u);
        EXPECT_EQ(hasConsent[0].details["value"], consent);
        // The second flag is the opposite of the first: consent sends true and false, refusal
        // sends false and true.
        EXPECT_EQ(doNotSell[0].details["value"], !consent);
    }
}

TEST_F(Provider, ABannerAskedForBeforeTheNetworkIsUpIsShownOnceItIs) {
    for (const bool hiddenInBetween : {false, true}) {
        SCOPED_TRACE(hiddenInBetween);
        Boot();
        Scenario("init=1,delay=0.1");
        AppLovinProvider* p = Start();
        int shown = 0;
        auto sub = p->BannerShowEvent.Subscribe([&] { ++shown; });
        // The network is not up yet, so the request has to be remembered. A HideBanner() before
        // the start must withdraw it, or the banner would appear later although it was hidden.
        p->ShowBanner();
        if (hiddenInBetween) p->HideBanner();
        EXPECT_EQ(shown, 0) << "not shown yet";
        Seconds(2);
        EXPECT_EQ(shown, hiddenInBetween ? 0 : 1);
        EXPECT_EQ(MediationSdk::IsBannerVisible(p->bannerId), !hiddenInBetween);
    }
}

class Revenue : public Provider {
protected:
    // Plays one rewarded impression worth `revenue` USD.
    void OneImpression(double revenue, const Talvex::Firebase::RemoteConfigValues& remote = {}) {
        Boot({.remote = remote});
        // Written after Boot() and before Start(), so the provider finds them as if an earlier run
        // had left them.
        for (const auto& [key, value] : stored_) engine::Settings::Get().SetString(key, value);
        // The key has the form that FakeAnalytics::LogEventOnce() checks, so an event marked here
        // is not logged again.
        for (const auto& marker : sent_) engine::Settings::Get().SetInt("event_" + marker + "_tracked", 1);
        // eCPM is revenue per thousand impressions, so one impression worth 0.01 USD needs an eCPM
        // of 10.
        Scenario("init=0,delay=0,duration=0.5,ecpm=" + std::to_string(revenue * 1000));
        PlayVideo(Start(), "RV_COLLECT_X3");
    }
    double Total() const {
        // std::stod throws on empty or non-numeric text, so a total that was not written fails the
        // test instead of reading as 0.
        return std::stod(engine::Settings::Get().GetString(Zentari::HyperCasual::AdImpressionTracker::kStoredKey));
    }
    std::map<std::string, std::string> stored_;
    std::vector<std::string> sent_;
};

TEST_F(Revenue, AnImpressionIsReportedAndAddedToTheTotalWithTheFloorsItPasses) {
    // A locale with a decimal comma, where one is installed, must change nothing.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied, because a later setlocale() call may overwrite the text that `previous` points to.
    const std::string restore = previous ? previous : "C";
    // Where the locale is not installed the call changes nothing and the test runs under the
    // current one.
    std::setlocale(LC_ALL, "de_DE.UTF-8");

    // 0.15 + 0.01 = 0.16 is above the 0.1 floor, which is marked as sent, and below 0.2, so no
    // floor event may appear.
    stored_ = {{"HC_LIFETIME_REVENUE", "0.15"}};
    sent_ = {"ad_revenue_over_0_1"};  // sent in an earlier run
    OneImpression(0.01);
    EXPECT_EQ(engine::Settings::Get().GetString("HC_LIFETIME_REVENUE"), "0.16");
    EXPECT_TRUE(analytics_->Named("ad_revenue_over_").empty());
    ASSERT_EQ(analytics_->Count("ad_impression"), 1);
    ASSERT_EQ(analytics_->Count("custom_ad_impression"), 1);
    const auto& params = analytics_->events[0].parameters;
    EXPECT_EQ(std::get<std::string>(params.at("ad_platform")), "appLovinMAX");
    EXPECT_EQ(std::get<std::string>(params.at("ad_source")), MediationSdk::kNetworkName);
    EXPECT_EQ(std::get<std::string>(params.at("ad_format")), "RV_COLLECT_X3");
    EXPECT_EQ(std::get<std::string>(params.at("currency")), "USD");
    EXPECT_NEAR(std::get<double>(params.at("value")), 0.01, 1e-12);

    // 0.45 + 1.05 = 1.5 passes the floors 0.5 and 1 in one step, and both have to be reported, the
    // lower one first. The stored text keeps its decimal point under a comma locale.
    stored_ = {{"HC_LIFETIME_REVENUE", "0.45"}};
    sent_ = {"ad_revenue_over_0_1", "ad_revenue_over_0_2", "ad_revenue_over_0_3", "ad_revenue_over_0_4"};
    OneImpression(1.05);
    EXPECT_EQ(analytics_->Named("ad_revenue_over_"),
              (std::vector<std::string>{"ad_revenue_over_0_5", "ad_revenue_over_1"}));
    EXPECT_EQ(engine::Settings::Get().GetString("HC_LIFETIME_REVENUE"), "1.5");

    // The locale belongs to the whole process, so later tests would inherit it.
    std::setlocale(LC_ALL, restore.c_str());
}

TEST_F(Revenue, UnreadableStoredTotalsStartAtZeroAndTheSwitchKeepsTheTotal) {
    // "1,5" has to be refused as a whole, since reading its leading 1 would give 1.25. "nan" must
    // not get in either, because a sum with it stays NaN. From zero, 0.25 passes the floors 0.1
    // and 0.2.
    for (const char* text : {"abc", "nan", "1,5", ""}) {
        SCOPED_TRACE(text);
        stored_ = {{"HC_LIFETIME_REVENUE", text}};
        sent_.clear();
        OneImpression(0.25);
        EXPECT_DOUBLE_EQ(Total(), 0.25);
        EXPECT_EQ(analytics_->Named("ad_revenue_over_"),
                  (std::vector<std::string>{"ad_revenue_over_0_1", "ad_revenue_over_0_2"}));
    }
    stored_ = {{"HC_LIFETIME_REVENUE", "0.3"}};
    // The switch holds back the addition, which would give 0.8, but not the reports: both
    // impression events still go out. Upper-case "TRUE" counts as on.
    OneImpression(0.5, {{"Mivex_DISABLE_SENDING_IMPRESSION_DATA_IS", "TRUE"}});
    EXPECT_EQ(engine::Settings::Get().GetString("HC_LIFETIME_REVENUE"), "0.3");
    EXPECT_EQ(analytics_->Count("ad_impression"), 1);
    EXPECT_EQ(analytics_->Count("custom_ad_impression"), 1);
}

}  // namespace
}  // namespace ads_test
