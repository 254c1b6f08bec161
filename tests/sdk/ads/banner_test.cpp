// The banner mechanism between a recording network and a scripted cross-promotion source, on the
// virtual clock: which kind fills each slot, refreshes, the held cross-promotion banner, full-screen
// adverts, a provider that comes late; and the mechanism inside the whole SDK's start-up.
#include <optional>

#include "engine/input/InputSystem.h"
#include "sdk/ads/AppLovinProvider.h"
#include "sdk/ads/BannerMechanism.h"
#include "sdk/core/Mivex.h"
#include "sdk/core/SDKManager.h"
#include "tests/framework/logging/LogCapture.h"
#include "tests/sdk/ads/AdsFixture.h"

namespace ads_test {
namespace {

using Talvex::CrossPromo::AdUnit;
using Zentari::HyperCasual::BannerMechanism;
using Zentari::HyperCasual::IAdsProvider;
using Zentari::HyperCasual::Mivex;

// A network whose banner is up or down as it was last told; like the real one it announces a
// banner before it puts it up.
class RecordingNetwork : public IAdsProvider {
public:
    void SetConsent(bool) override {}
    void Initialize(bool) override {}
    void StartCachingInterstitial() override {}
    // The event goes out before the flag is set, so a HideBanner called from inside a listener is
    // undone by the last line. A listener that wants this banner down has to hide it after the
    // call has returned.
    void ShowBanner() override {
        ++shows;
        BannerShowEvent.Raise();
        visible = true;
    }
    void HideBanner() override { visible = false; }

    int shows = 0;
    bool visible = false;
};

// A cross-promotion banner that knows whether it is on screen.
class BannerAd : public ScriptedAd {
public:
    // The base call stays in because the tests also read the counters and flags that the scripted
    // advert carries.
    void Show() override {
        ScriptedAd::Show();
        visible = true;
    }
    void Hide() override { visible = false; }
    void Destroy() override {
        ScriptedAd::Destroy();
        visible = false;
    }
    bool visible = false;
};

// Drives the mechanism directly, without the SDK's own start-up: Start puts the pieces together,
// QueueAd stocks the cross-promotion source, and Seen reduces what is on screen to a short text.
class Banners : public AdsFixture {
protected:
    void Start(Talvex::Firebase::RemoteConfigValues remote, bool withProvider = true) {
        remote.emplace("other", "1");  // loaded, whatever the test gives
        Boot({.remote = remote, .crossPromo = true});
        // Start can run several times in one test, once per table row. Banners and counts from the
        // previous row would otherwise leak into Seen and the show counts.
        ads_.clear();
        network_.shows = 0;
        network_.visible = false;
        // Replaces any earlier capture, so Warned looks only at messages logged since this Start.
        log_.emplace();
        // Set by hand because nothing here runs the real start-up; while it is false, ShowBanner
        // does nothing.
        Mivex::initializationComplete = true;
        // Replaced on each Start; the world owns the component, so the pointer is good only for
        // the current boot.
        banner_ = world_->CreateObject("BannerMechanism")->AddComponent<BannerMechanism>();
        if (withProvider) banner_->SetAdsProvider(&network_);
    }
    void TearDown() override {
        // The capture ends before the base class tears down, the reverse of Start, which boots
        // first and captures afterwards.
        log_.reset();
        AdsFixture::TearDown();
    }
    // The same object goes into the source's queue and into ads_, so a test can still inspect a
    // banner after the mechanism has let go of it. Its position in ads_ gives the number in Seen.
    std::shared_ptr<BannerAd> QueueAd() {
        auto ad = std::make_shared<BannerAd>();
        crossPromo_->queue[AdUnit::Banner].push_back(ad);
        ads_.push_back(ad);
        return ad;
    }
    // Changes the live values without a reboot, which lets a test alter a parameter between two
    // ShowBanner calls; no value removes the key.
    void SetRemote(const std::string& key, std::optional<std::string> value) {
        if (value)
            remote_->values[key] = *value;
        else
            remote_->values.erase(key);
    }
    // What the player sees: "M" the network's banner, "C<n>" the n-th cross-promotion banner handed
    // out, "-" nothing; "!" when more than one is up at once.
    std::string Seen() const {
        std::string seen;
        // Counts all banners that are up, not just the last one found: the network's banner
        // together with the first cross-promotion banner gives 2 and so "!", which no expected
        // value matches.
        int up = network_.visible ? 1 : 0;
        if (network_.visible) seen = "M";
        for (size_t i = 0; i < ads_.size(); ++i)
            if (ads_[i]->visible) {
                ++up;
                seen = "C" + std::to_string(i + 1);
            }
        if (up > 1) return "!";
        return seen.empty() ? "-" : seen;
    }
    // Compares the beginning only, so whatever follows the prefix in the message is not pinned.
    bool Warned(const std::string& prefix) {
        for (const std::string& m : log_->output().Messages(logging_test::Severity::Warning))
            if (m.starts_with(prefix)) return true;
        return false;
    }

    RecordingNetwork network_;
    BannerMechanism* banner_ = nullptr;
    std::vector<std::shared_ptr<BannerAd>> ads_;
    std::optional<logging_test::LogCapture> log_;
};

TEST_F(Banners, WithBothParametersAbsentOnlyTheNetworksBannerShowsAndNothingReloadsIt) {
    Start({});
    // An advert is on offer, so asking the source zero times is the mechanism's decision and not a
    // lack of stock.
    QueueAd();
    banner_->ShowBanner();
    EXPECT_EQ(Seen(), "M");
    EXPECT_EQ(banner_->refreshTimer, 20.0f);
    EXPECT_EQ(banner_->interval, 0);
    // 65 s covers three refresh times of 20 s, enough for an unwanted reload to show in the count.
    Seconds(65);
    EXPECT_EQ(Seen(), "M");
    EXPECT_EQ(network_.shows, 1) << "no reloads with mediation only";
    EXPECT_EQ(crossPromo_->asked[AdUnit::Banner], 0);
}

TEST_F(Banners, BeforeAdvertsStartOrWhileABannerIsUpShowBannerDoesNothing) {
    Start({});
    Mivex::initializationComplete = false;
    banner_->ShowBanner();
    EXPECT_EQ(Seen(), "-");
    // The early request is not remembered either: the flag stays false, and the banner needs a new
    // call once adverts have started.
    EXPECT_FALSE(banner_->bannerShouldBeShowed);
    Mivex::initializationComplete = true;
    banner_->ShowBanner();
    banner_->ShowBanner();
    EXPECT_EQ(network_.shows, 1);
}

TEST_F(Banners, WithIntervalOneEverySlotIsCrossPromotionAndALateNetworkBannerIsTakenDown) {
    Start({{"PlovoBannerInterval", "1"}});
    QueueAd();
    QueueAd();
    int shownEvents = 0;
    auto sub = banner_->BannerShown.Subscribe([&] { ++shownEvents; });

    banner_->ShowBanner();
    EXPECT_EQ(Seen(), "C1") << "count starts at 0: the first banner is cross-promotion";
    // The banner's own event is passed on as the mechanism's BannerShown while that banner is up.
    ads_[0]->Shown.Raise();
    EXPECT_EQ(shownEvents, 1);

    network_.ShowBanner();  // a banner the network was asked for earlier comes up late
    // The late banner becomes visible after its announcement, so it can be taken down at the
    // earliest once the show call is over. One frame is the time allowed for that.
    Frames(1);
    EXPECT_EQ(Seen(), "C1");

    // No refresh time is given, so the default of 20 s applies and 20.5 s is just past it.
    Seconds(20.5);
    EXPECT_EQ(Seen(), "C2") << "the first one was up longer than the refresh time";
    EXPECT_TRUE(ads_[0]->destroyed);
    ads_[0]->Shown.Raise();
    EXPECT_EQ(shownEvents, 1) << "a banner taken down no longer reports";
    // The single show is the call made by this test itself; the mechanism asked the network for
    // nothing.
    EXPECT_EQ(network_.shows, 1);
}

TEST_F(Banners, TheRefreshTimeIsReadInTheInvariantFormatAndNeverZeroNegativeOrEndless) {
    struct Case {
        const char* text;
        float refresh;  // after a first read of "12"
        bool warns;
    };
    // Two kinds of bad value are kept apart. A number that is zero, negative, not finite or too
    // large is replaced by the default of 20 without a warning. Text that is no number, such as
    // "abc" or "2,5" with its comma, logs a warning and leaves the last good value, here 12.
    // Surrounding spaces and a plus sign are accepted.
    const Case cases[] = {
        {"0", 20, false},     {"-5", 20, false},     {"-0.001", 20, false}, {"nan", 20, false},     {"inf", 20, false},
        {"1e999", 20, false}, {"-1e300", 20, false}, {"1e300", 20, false},  {" 7.5 ", 7.5f, false}, {"+3", 3, false},
        {"abc", 12, true},    {"2,5", 12, true},     {"", 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each row first reads a good 12, so that a 12 after the second read proves the old value
        // was kept and not replaced by the default.
        Start({{"BannerRefreshTime", "12"}});
        banner_->ShowBanner();
        ASSERT_EQ(banner_->refreshTimer, 12.0f);
        // The banner has to come down first: with one up, ShowBanner returns early and would not
        // read the parameter again.
        banner_->HideBanner(true);
        SetRemote("BannerRefreshTime", c.text);
        banner_->ShowBanner();
        EXPECT_EQ(banner_->refreshTimer, c.refresh) << "read again on every ShowBanner";
        EXPECT_EQ(Warned("plovo banner time refresh parse error: "), c.warns);
    }
    // Unreadable on the very first read: the default.
    Start({{"BannerRefreshTime", "abc"}});
    banner_->ShowBanner();
    EXPECT_EQ(banner_->refreshTimer, 20.0f);
    EXPECT_TRUE(Warned("plovo banner time refresh parse error: "));
}

TEST_F(Banners, AZeroRefreshTimeReloadsEveryTwentySecondsNotEveryFrame) {
    Start({{"BannerRefreshTime", "0"}, {"PlovoBannerInterval", "2"}});
    QueueAd();
    QueueAd();
    banner_->ShowBanner();
    // 19.5 s and then 20.5 s lie on either side of the substituted 20 s. With an interval of 2 the
    // next slot belongs to the network, so the reload shows as a change from C1 to M.
    Seconds(19.5);
    EXPECT_EQ(Seen(), "C1");
    EXPECT_EQ(network_.shows, 0);
    Seconds(1);
    EXPECT_EQ(Seen(), "M");
    EXPECT_EQ(network_.shows, 1);
}

TEST_F(Banners, AnUnreadableIntervalMeansMediationOnly) {
    Start({{"PlovoBannerInterval", "every"}});
    QueueAd();
    banner_->ShowBanner();
    EXPECT_EQ(Seen(), "M");
    EXPECT_EQ(banner_->interval, 0);
    EXPECT_TRUE(Warned("plovo banner interval parse error: "));
    // Longer than one refresh time, so a reload would have raised the count to 2.
    Seconds(25);
    EXPECT_EQ(network_.shows, 1);
}

TEST_F(Banners, EveryRefreshReDecidesTheSlotAndTheHeldBannerIsReusedUntilItsTimeIsUsedUp) {
    Start({{"BannerRefreshTime", "10"}, {"PlovoBannerInterval", "2"}});
    // One more than the five slots use: with an interval of 2, slots 0, 2 and 4 are
    // cross-promotion and slots 1 and 3 are the network's.
    for (int i = 0; i < 4; ++i) QueueAd();

    // Straight through: each cross-promotion banner is up 10 s, more than its allowance at the
    // refresh, so the next cross-promotion slot gets a new one.
    banner_->ShowBanner();
    std::vector<std::string> seen{Seen()};
    for (int i = 0; i < 4; ++i) {
        // Slightly more than the 10 s refresh time, so each step crosses exactly one refresh.
        Seconds(10.1);
        seen.push_back(Seen());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"C1", "M", "C2", "M", "C3"}));
    EXPECT_TRUE(ads_[0]->destroyed);
    EXPECT_TRUE(ads_[1]->destroyed);
    // The third banner is the one on screen at the end, so it must still be intact.
    EXPECT_FALSE(ads_[2]->destroyed);
}

TEST_F(Banners, ABannerCutShortByAFullScreenAdvertIsShownAgainInTheNextCrossPromotionSlot) {
    Start({{"BannerRefreshTime", "10"}, {"PlovoBannerInterval", "2"}});
    QueueAd();
    QueueAd();
    int shownEvents = 0;
    auto sub = banner_->BannerShown.Subscribe([&] { ++shownEvents; });
    banner_->ShowBanner();
    Seconds(4);
    banner_->FullscreenAdShowed();
    EXPECT_EQ(Seen(), "-");
    ads_[0]->Shown.Raise();
    EXPECT_EQ(shownEvents, 0) << "a late callback of a banner taken down";
    Mivex::InterstitialCloseEvent.Raise();
    // The return does not restore the old banner but decides the slot anew: slot 0 went to C1, so
    // slot 1 of an interval of 2 is the network's.
    EXPECT_EQ(Seen(), "M") << "the next slot";
    Seconds(10.1);
    EXPECT_EQ(Seen(), "C1") << "4 s used of 10: the same object again";
    EXPECT_EQ(ads_[0]->shows, 2);
    // The held banner came back without a second request to the source.
    EXPECT_EQ(crossPromo_->asked[AdUnit::Banner], 1);
    Seconds(10.1);  // 14 s in total: used up
    EXPECT_TRUE(ads_[0]->destroyed);
    EXPECT_EQ(Seen(), "M");
    Seconds(10.1);
    EXPECT_EQ(Seen(), "C2");
}

TEST_F(Banners, AFullScreenAdvertTakesTheBannerDownAndEveryWayItEndsBringsItBack) {
    const std::pair<const char*, engine::Notification<>*> ends[] = {
        {"interstitial closed", &Mivex::InterstitialCloseEvent},
        {"interstitial failed", &Mivex::InterstitialFailEvent},
        {"video cancelled", &Mivex::VideoCancelEvent},
        {"video failed", &Mivex::VideoFailEvent},
        {"video watched", &Mivex::VideoSuccessEvent},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        // A fresh boot for each ending, so a flag or banner left by the previous one cannot make
        // the next pass.
        Start({});
        banner_->ShowBanner();
        banner_->FullscreenAdShowed();
        EXPECT_EQ(Seen(), "-");
        // Raised in the middle of the advert; treating it as an end would put the banner up over
        // the advert.
        Mivex::InterstitialDisplayEvent.Raise();
        EXPECT_EQ(Seen(), "-") << "a display is no end";
        end->Raise();
        EXPECT_EQ(Seen(), "M");
        EXPECT_FALSE(banner_->interstitialOnScreen);
    }
}

TEST_F(Banners, ABannerHiddenByTheGameDuringAFullScreenAdvertStaysDown) {
    Start({});
    banner_->ShowBanner();
    banner_->FullscreenAdShowed();
    // With true the hide withdraws the game's wish for a banner, so the end of the advert finds
    // nothing to bring back.
    banner_->HideBanner(true);
    Mivex::InterstitialCloseEvent.Raise();
    EXPECT_EQ(Seen(), "-");
    EXPECT_EQ(network_.shows, 1);
}

TEST_F(Banners, ShowBannerDuringAFullScreenAdvertWaitsForItsEndOnlyWhenABannerWasWanted) {
    for (const bool wantedBefore : {true, false}) {
        SCOPED_TRACE(wantedBefore);
        Start({});
        if (wantedBefore) banner_->ShowBanner();
        banner_->SetInterstitialOnScreen(true);
        // With false the hide is temporary: the wish survives, and the banner returns when the
        // advert ends. Setting the flag directly does not take the banner down, so the test does
        // it here.
        if (banner_->BannerOnScreen()) banner_->HideBanner(false);
        // Taken here because the count differs by row: 1 when a banner was wanted before, 0 when
        // not.
        const int showsBefore = network_.shows;
        banner_->ShowBanner();
        EXPECT_EQ(network_.shows, showsBefore) << "ignored while the advert is up";
        Mivex::VideoSuccessEvent.Raise();
        EXPECT_EQ(Seen(), wantedBefore ? "M" : "-");
    }
}

TEST_F(Banners, WithoutAProviderTheBannerGoesUpWithinASecondOfItsArrival) {
    Start({}, /*withProvider=*/false);
    banner_->ShowBanner();
    EXPECT_TRUE(banner_->bannerQueued);
    // The provider arrives between whole seconds, not on one, before the wait is measured from
    // that moment.
    Seconds(4.2);
    banner_->ShowBanner();  // asking again starts no second wait
    banner_->SetAdsProvider(&network_);
    const double setAt = Now();
    // The 2 s only stop the loop from running on; the real limit is the 1 s checked next, with a
    // little room for rounding.
    ASSERT_TRUE(RunUntil([&] { return network_.visible; }, 2));
    EXPECT_LE(Now() - setAt, 1.0 + 1e-6);
    // If the second ShowBanner had started a wait of its own, another show would appear in this
    // time.
    Seconds(5);
    EXPECT_EQ(network_.shows, 1);
    EXPECT_FALSE(banner_->bannerQueued);
}

// The game takes the banner down, or a full-screen advert comes up, while the provider is awaited:
// its arrival puts no banner up.
class BannersAwaitingTheProvider : public Banners, public ::testing::WithParamInterface<bool> {};

TEST_P(BannersAwaitingTheProvider, ABannerNoLongerWantedIsNotShownWhenTheProviderArrives) {
    Start({}, /*withProvider=*/false);
    banner_->ShowBanner();
    ASSERT_TRUE(banner_->bannerQueued);
    // The parameter picks the reason the banner is no longer wanted: true for a full-screen
    // advert, false for the game hiding it.
    if (GetParam())
        banner_->FullscreenAdShowed();
    else
        banner_->HideBanner(true);
    banner_->SetAdsProvider(&network_);
    // Well beyond the second within which an awaited banner would have gone up.
    Seconds(3);
    EXPECT_EQ(network_.shows, 0);
    EXPECT_FALSE(network_.visible);
    EXPECT_FALSE(banner_->bannerQueued);
}

INSTANTIATE_TEST_SUITE_P(GameHidOrFullScreen, BannersAwaitingTheProvider, ::testing::Bool());

TEST_F(Banners, ACrossPromotionSlotWithNothingToShowStaysEmptyUntilTheNextRefresh) {
    Start({{"PlovoBannerInterval", "1"}});
    banner_->ShowBanner();
    EXPECT_EQ(Seen(), "-");
    EXPECT_EQ(network_.shows, 0) << "no network banner stands in";
    // Comes after the slot was decided; the stock is not looked at again before the refresh at 20
    // s, so 19 s still shows nothing and 20.5 s shows it.
    QueueAd();
    Seconds(19);
    EXPECT_EQ(Seen(), "-");
    EXPECT_EQ(crossPromo_->asked[AdUnit::Banner], 1);
    Seconds(1.5);
    EXPECT_EQ(Seen(), "C1");
}

TEST_F(Banners, ALaterProviderReplacesTheEarlierOne) {
    Start({{"PlovoBannerInterval", "1"}});
    QueueAd();
    RecordingNetwork second;
    // Start has already handed over the first network, so this call is the replacement.
    banner_->SetAdsProvider(&second);
    banner_->ShowBanner();
    EXPECT_EQ(Seen(), "C1");
    second.ShowBanner();
    Frames(1);
    EXPECT_FALSE(second.visible) << "the new provider's late banner is caught";
    network_.ShowBanner();
    EXPECT_TRUE(network_.visible) << "the old provider is no longer listened to";
}

// The whole SDK on the test network: the facade creates the mechanism at start, gives it the
// provider, and takes the banner down around a full-screen advert.
class BannerStartup : public AdsFixture {
protected:
    void BootSdk() {
        // Review mode is tied to a version; one that does not match the running version leaves it
        // off, and banners stay allowed.
        Boot({.remote = {{"REVIEW_MODE", "9.9"}}});
        consent_->statuses[ConsentType::Analytics] = ConsentStatus::Granted;
        consent_->statuses[ConsentType::PrivacyPolicy] = ConsentStatus::Granted;
        Scenario("init=0.5,delay=0.2,duration=2");
        world_->GetOrAddSystem<engine::InputSystem>(*world_);
        // Added last, once remote values, consents, scenario and input are in place, because this
        // component sets the start-up going.
        world_->CreateObject("SDKManager")->AddComponent<Zentari::HyperCasual::SDKManager>();
    }
    bool BannerVisible() const {
        // The cast gives null both for another kind of provider and for no provider yet, so the
        // answer is simply false before adverts have started.
        auto* provider = dynamic_cast<Zentari::HyperCasual::AppLovinProvider*>(Mivex::instance->adsProvider());
        return provider && platform::MediationSdk::IsBannerVisible(provider->bannerId);
    }
};

TEST_F(BannerStartup, TheFacadeCreatesTheMechanismAtStartAndItsBannerGivesWayToInterstitials) {
    BootSdk();
    ASSERT_NE(Mivex::instance.get(), nullptr);
    engine::GameObject* object = world_->Find("Mivex/BannerMechanism");
    ASSERT_NE(object, nullptr) << "created with the facade, before adverts start";
    BannerMechanism* banner = object->GetComponent<BannerMechanism>();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(BannerMechanism::Instance(), banner);
    EXPECT_EQ(Mivex::instance->bannerMechanism(), banner);
    // The mechanism exists before it has a provider; it receives one by the time initialization is
    // complete.
    EXPECT_EQ(banner->AdsProvider(), nullptr);

    ASSERT_TRUE(RunUntil([] { return Mivex::InitializationComplete(); }, 5));
    EXPECT_EQ(banner->AdsProvider(), Mivex::instance->adsProvider());
    ASSERT_TRUE(RunUntil([&] { return BannerVisible(); }, 5)) << "the first banner 1 s after adverts start";
    ASSERT_TRUE(RunUntil([] { return Mivex::IsInterstitialReady("I_RETRY"); }, 5));

    Mivex::ShowInterstitial("I_RETRY");
    EXPECT_TRUE(banner->interstitialOnScreen);
    // Already down when the show call returns, with no frame run in between.
    EXPECT_FALSE(BannerVisible());
    ASSERT_TRUE(RunUntil([&] { return !banner->interstitialOnScreen; }, 5)) << "the interstitial ends";
    EXPECT_TRUE(BannerVisible()) << "back after the interstitial";

    // Withdraws the wish for a banner, so the end of the second interstitial must not bring it
    // back as the first one did.
    Mivex::HideBanner();
    // The first interstitial has been used up; the next has to load before it can be shown.
    ASSERT_TRUE(RunUntil([] { return Mivex::IsInterstitialReady("I_RETRY"); }, 5));
    Mivex::ShowInterstitial("I_RETRY");
    ASSERT_TRUE(RunUntil([&] { return !banner->interstitialOnScreen; }, 5));
    // Gives a delayed return time to show itself before the check.
    Seconds(1);
    EXPECT_FALSE(BannerVisible()) << "the game hid it";
}

}  // namespace
}  // namespace ads_test
