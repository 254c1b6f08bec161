// The game against the development server (its own program, on a free loopback port) with the
// server's sample remote configuration, which mixes cross-promotion adverts in: every 2nd
// interstitial and every 3rd rewarded advert. With the test network filling every request, the
// sample campaign's advert takes its turn through the SDK facade, the web-view stand-in shows its
// downloaded creative, its impression reaches the server, and a click on it goes through the
// server's click link (a 302) to the store page, which the link opener is asked to open. With a
// network that fills nothing, the campaign's interstitial stands in. Every 2nd banner slot, re-decided
// every 20 s, is the campaign's; and the level complete screen plays the campaign's square.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Notification.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/Time.h"
#include "framework/crosspromo/AdQueue.h"
#include "framework/crosspromo/CrossPromoService.h"
#include "framework/crosspromo/EmbeddedSquare.h"
#include "game/autoplay/AutoplayDriver.h"
#include "game/host/GameHost.h"
#include "game/screens/UILevelComplete.h"
#include "game/screens/UIPromoSquare.h"
#include "platform/EventLog.h"
#include "platform/LinkOpener.h"
#include "platform/MediationScenario.h"
#include "platform/MediationSdk.h"
#include "platform/PrivacyPopup.h"
#include "platform/WebViewAds.h"
#include "sdk/ads/AppLovinProvider.h"
#include "sdk/ads/BannerMechanism.h"
#include "sdk/ads/InterstitialMechanism.h"
#include "sdk/ads/RewardedMechanism.h"
#include "sdk/core/Mivex.h"
#include "tests/support/DevServerProcess.h"
#include "tests/support/TempDir.h"

namespace integration {
namespace {

namespace fs = std::filesystem;
using Talvex::CrossPromo::AdData;
using Talvex::CrossPromo::AdUnit;
using Talvex::CrossPromo::CrossPromoService;
using Zentari::HyperCasual::BannerMechanism;
using Zentari::HyperCasual::InterstitialMechanism;
using Zentari::HyperCasual::Mivex;
using Zentari::HyperCasual::RewardedMechanism;

constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=";

class CrossPromoAdsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        address_ = server_.WaitForAddress();
        ASSERT_FALSE(address_.empty()) << "the development server did not start";
    }
    void TearDown() override {
        events_.clear();
        host_.reset();
    }

    // Starts the game at the first level with the test network behaving as `network` and every
    // full-screen advert ending by itself after 2 s; links are recorded, never opened.
    // With `driver`, the built-in driver plays the level and leaves the result screen alone.
    void StartGame(const char* network = "fill=1,delay=0.2,duration=2,reward=always", bool driver = false) {
        host_ = std::make_unique<game::GameHost>(
            Talvex::HostOptions{.folders = {.data = dir_.path() / "data"}, .servicesUrl = address_});
        platform::PrivacyPopup::SetScript({.acceptAtOnce = true});
        const auto scenario = platform::ParseMediationScenario(network);
        ASSERT_TRUE(scenario.ok()) << scenario.error;
        platform::MediationSdk::SetScenario(scenario.scenario);
        platform::WebViewAds::SetScript({.durationSeconds = 2});
        platform::LinkOpener::SetLauncher([this](const std::vector<std::string>& arguments) {
            std::lock_guard lock(openedMutex_);
            opened_.push_back(arguments);
            return true;
        });
        engine::Settings::Get().SetInt("Level", 0);
        if (driver) {
            engine::GameObject* holder = host_->world().CreateObject("Autoplay");
            holder->DontDestroyOnLoad();
            holder->AddComponent<game::AutoplayDriver>()->collect = false;
        }
        ASSERT_TRUE(host_->LoadScene());
    }

    // Steps 1/60 s frames until `done` holds. Answers from the server come in real time, so each
    // frame also gives it a moment, and the wait is bounded by the wall clock as well (waits for
    // the server are bounded by it alone: a slow machine plays many frames before an answer).
    bool RunUntil(const std::function<bool()>& done, double gameSeconds = 600) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        const double end = host_->world().time().time + gameSeconds;
        while (!done()) {
            if (host_->world().time().time >= end || std::chrono::steady_clock::now() > deadline) return false;
            host_->Step(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }

    static std::shared_ptr<CrossPromoService> Promo() { return Talvex::Core::GetService<CrossPromoService>(); }
    template <class M, class I>
    static M* Mechanism(I* (Mivex::*seam)() const) {
        const Mivex* facade = Mivex::instance.get();
        return facade ? dynamic_cast<M*>((facade->*seam)()) : nullptr;
    }
    static InterstitialMechanism* Interstitials() {
        return Mechanism<InterstitialMechanism>(&Mivex::interstitialMechanism);
    }
    static RewardedMechanism* RewardedAdverts() { return Mechanism<RewardedMechanism>(&Mivex::rewardedMechanism); }
    static Zentari::HyperCasual::IAdsProvider* Network() {
        const Mivex* facade = Mivex::instance.get();
        return facade ? facade->adsProvider() : nullptr;
    }

    // Whether the network's banner is on screen.
    static bool NetworkBannerVisible() {
        const auto* provider = dynamic_cast<const Zentari::HyperCasual::AppLovinProvider*>(Network());
        return provider && !provider->bannerId.empty() && platform::MediationSdk::IsBannerVisible(provider->bannerId);
    }

    // The advert of `unit`'s default queue whose downloaded content creative is `contentPath`.
    static std::shared_ptr<AdData> AdvertShowing(AdUnit unit, const std::string& contentPath) {
        const auto promo = Promo();
        const auto* queue = promo ? promo->GetAdUnitController(unit).QueueFor("default") : nullptr;
        for (std::size_t i = 0; queue && queue->Element(i); ++i)
            if (!contentPath.empty() && queue->Element(i)->localContentAssetUrl == contentPath)
                return queue->Element(i);
        return nullptr;
    }

    // The impressions the server received for the promoted game `appId`: GETs of its own
    // impression link, and "display" events posted to "api/event".
    std::vector<nlohmann::json> ImpressionsOf(const std::string& appId, const std::string& unitType) const {
        std::vector<nlohmann::json> found = server_.Requests("/impression/" + appId, "GET");
        for (const auto& event : server_.Requests("/api/event", "POST")) {
            const nlohmann::json& body = event["body"];
            if (body.is_object() && body.value("promotedAppId", "") == appId &&
                body.value("adUnitType", "") == unitType && body.value("eventType", "") == "display")
                found.push_back(event);
        }
        return found;
    }

    // The "display" events posted to "api/event" for adverts of one unit ("interstitial", ...).
    std::vector<nlohmann::json> DisplayEvents(const std::string& unitType) const {
        std::vector<nlohmann::json> found;
        for (const auto& event : server_.Requests("/api/event", "POST"))
            if (event["body"].is_object() && event["body"].value("adUnitType", "") == unitType) found.push_back(event);
        return found;
    }

    std::vector<std::vector<std::string>> Opened() {
        std::lock_guard lock(openedMutex_);
        return opened_;
    }

    // Counts how often `notification` is raised from now on.
    template <class... Args>
    std::shared_ptr<int> Count(engine::Notification<Args...>& notification) {
        auto count = std::make_shared<int>(0);
        events_.push_back(notification.Subscribe([count](Args...) { ++*count; }));
        return count;
    }

    testing_support::TempDir dir_{"tp-crosspromo-ads-e2e"};
    testing_support::DevServerProcess server_{dir_.path()};
    std::string address_;
    std::unique_ptr<game::GameHost> host_;
    std::mutex openedMutex_;
    std::vector<std::vector<std::string>> opened_;
    std::vector<engine::Subscription> events_;
};

TEST_F(CrossPromoAdsEndToEnd, EverySecondInterstitialIsTheSampleCampaignsAndItsClickOpensTheStorePage) {
    const std::string placement = "I_RETRY";
    StartGame();
    ASSERT_TRUE(RunUntil([&] {
        const InterstitialMechanism* mechanism = Interstitials();
        const auto promo = Promo();
        return mechanism && mechanism->cpInterstitialInterval == 2 && Network() &&
               Network()->IsInterstitialReady(placement) && promo && promo->IsAdAvailable(AdUnit::Interstitial);
    })) << "the interval, the network's advert or the campaign's creatives never arrived"
        << " (interval " << (Interstitials() ? Interstitials()->cpInterstitialInterval : -99) << ")";

    const auto displayed = Count(Mivex::InterstitialDisplayEvent);
    const auto clicked = Count(Mivex::InterstitialClickEvent);
    const auto closed = Count(Mivex::InterstitialCloseEvent);
    const auto failed = Count(Mivex::InterstitialFailEvent);

    // The first interstitial is the network's.
    Mivex::ShowInterstitial(placement);
    ASSERT_TRUE(RunUntil([&] { return *closed == 1 || *failed > 0; }));
    EXPECT_EQ(*failed, 0);
    EXPECT_EQ(*displayed, 1);
    EXPECT_FALSE(platform::WebViewAds::CurrentShow().has_value()) << "the web view showed the network's turn";
    EXPECT_TRUE(DisplayEvents("interstitial").empty());
    EXPECT_TRUE(server_.Fetches("/impression/").empty());

    // The second is the campaign's, shown by the web view from the downloaded creative.
    platform::WebViewAds::SetAttended(true);  // a player at the window closes it
    Mivex::ShowInterstitial(placement);
    EXPECT_FALSE(platform::WebViewAds::CurrentShow().has_value()) << "shown inside the call";
    ASSERT_TRUE(RunUntil([] { return platform::WebViewAds::CurrentShow().has_value(); }))
        << "the web view never showed the campaign's interstitial";
    EXPECT_FALSE(platform::MediationSdk::CurrentShow().has_value());
    const platform::WebViewShowState show = *platform::WebViewAds::CurrentShow();
    EXPECT_EQ(show.format, platform::WebViewFormat::Interstitial);
    const std::shared_ptr<AdData> advert = AdvertShowing(AdUnit::Interstitial, show.contentPath);
    ASSERT_NE(advert, nullptr) << show.contentPath << " is none of the campaign's downloaded creatives";
    EXPECT_TRUE(fs::is_regular_file(show.contentPath));
    EXPECT_EQ(advert->remoteContentAssetUrl.rfind(address_ + "/creatives/", 0), 0u);
    ASSERT_TRUE(RunUntil([&] { return *displayed == 2; }, 2));

    const std::string appId = advert->internalIdentifier;
    ASSERT_TRUE(RunUntil([&] { return !ImpressionsOf(appId, "interstitial").empty(); }))
        << "no impression of " << appId << " reached the server";

    // A click goes through the server's click link and ends at the store page.
    platform::WebViewAds::ClickShow();
    ASSERT_TRUE(RunUntil([&] { return !Opened().empty() && *clicked == 1; })) << "the click opened nothing";
    EXPECT_EQ(server_.Requests("/click/" + appId, "GET").size(), 1u);
    const std::vector<std::vector<std::string>> links{
        {std::string(platform::LinkOpener::kDesktopHandler), "market://details?id=" + appId}};
    EXPECT_EQ(Opened(), links) << "the redirect to " << kStorePage << appId << " opens the store application";
    const auto openings = platform::EventLog::EventsOf(platform::LinkOpener::kStandIn, "open");
    ASSERT_FALSE(openings.empty());
    EXPECT_EQ(openings.back().details.value("scheme", ""), "market");
    EXPECT_TRUE(openings.back().details.value("started", false));

    platform::WebViewAds::CloseShow();
    ASSERT_TRUE(RunUntil([&] { return *closed == 2; }, 2));
    EXPECT_FALSE(platform::WebViewAds::CurrentShow().has_value());
    EXPECT_EQ(*failed, 0);
    RunUntil([] { return false; }, 1);
    EXPECT_EQ(ImpressionsOf(appId, "interstitial").size(), 1u) << "one impression per advert shown";
    EXPECT_EQ(Interstitials()->normalAdsCounter, 0);
}

TEST_F(CrossPromoAdsEndToEnd, WithoutFillTheSampleCampaignsInterstitialStandsInForTheNetwork) {
    const std::string placement = "I_COLLECT";
    StartGame("fill=0,delay=0.2");
    ASSERT_TRUE(RunUntil([&] {
        const InterstitialMechanism* mechanism = Interstitials();
        const auto promo = Promo();
        return mechanism && mechanism->cpInterstitialInterval == 2 && platform::MediationSdk::IsInitialized() &&
               promo && promo->IsAdAvailable(AdUnit::Interstitial);
    })) << "the interval, the network or the campaign's creatives never arrived";
    RunUntil([] { return false; }, 1);  // the network has had its chance to fill
    ASSERT_FALSE(Network()->IsInterstitialReady(placement));
    EXPECT_TRUE(Mivex::IsInterstitialReady(placement)) << "the campaign's advert counts as ready";

    const auto closed = Count(Mivex::InterstitialCloseEvent);
    const auto failed = Count(Mivex::InterstitialFailEvent);
    Mivex::ShowInterstitial(placement);
    ASSERT_TRUE(RunUntil([] { return platform::WebViewAds::CurrentShow().has_value(); }))
        << "the web view never showed the campaign's interstitial";
    const std::shared_ptr<AdData> advert =
        AdvertShowing(AdUnit::Interstitial, platform::WebViewAds::CurrentShow()->contentPath);
    ASSERT_NE(advert, nullptr);
    ASSERT_TRUE(RunUntil([&] { return *closed == 1 || *failed > 0; }, 10)) << "it never ended by itself";
    EXPECT_EQ(*failed, 0);
    ASSERT_TRUE(RunUntil([&] { return !ImpressionsOf(advert->internalIdentifier, "interstitial").empty(); }));
}

TEST_F(CrossPromoAdsEndToEnd, EveryThirdRewardedAdvertIsTheSampleCampaignsAndGrantsTheRewardWhenWatched) {
    const std::string placement = "RV_COLLECT_X3";
    StartGame();
    ASSERT_TRUE(RunUntil([&] {
        const RewardedMechanism* mechanism = RewardedAdverts();
        const auto promo = Promo();
        return mechanism && mechanism->cpRewardedInterval == 3 && Network() && Network()->IsVideoAvailable(placement) &&
               promo && promo->IsAdAvailable(AdUnit::Rewarded);
    })) << "the interval, the network's advert or the campaign's creatives never arrived";

    const auto rewarded = Count(Mivex::VideoSuccessEvent);
    const auto notRewarded = Count(Mivex::VideoCancelEvent);
    const auto failed = Count(Mivex::VideoFailEvent);

    // Two network adverts, each waited for until the network has the next one loaded.
    for (int turn = 1; turn <= 2; ++turn) {
        SCOPED_TRACE(turn);
        ASSERT_TRUE(RunUntil([&] { return Network()->IsVideoAvailable(placement); }, 10));
        Mivex::ShowRewarded(placement);
        ASSERT_TRUE(RunUntil([&] { return *rewarded == turn || *failed > 0; }));
        EXPECT_FALSE(platform::WebViewAds::CurrentShow().has_value());
    }
    EXPECT_TRUE(DisplayEvents("rewarded").empty());

    // The third: the campaign's rewarded advert, watched to its end by nobody at the window.
    Mivex::ShowRewarded(placement);
    ASSERT_TRUE(RunUntil([] { return platform::WebViewAds::CurrentShow().has_value(); }))
        << "the web view never showed the campaign's rewarded advert";
    const platform::WebViewShowState show = *platform::WebViewAds::CurrentShow();
    EXPECT_EQ(show.format, platform::WebViewFormat::Rewarded);
    const std::shared_ptr<AdData> advert = AdvertShowing(AdUnit::Rewarded, show.contentPath);
    ASSERT_NE(advert, nullptr) << show.contentPath << " is none of the campaign's downloaded creatives";
    EXPECT_EQ(*rewarded, 2) << "rewarded before the advert ended";

    ASSERT_TRUE(RunUntil([&] { return *rewarded == 3 || *notRewarded > 0 || *failed > 0; }, 10));
    EXPECT_EQ(*rewarded, 3) << "the reward of a watched advert";
    EXPECT_EQ(*notRewarded, 0);
    EXPECT_EQ(*failed, 0);
    EXPECT_FALSE(platform::WebViewAds::CurrentShow().has_value());

    // The sample rewarded adverts carry no impression link of their own: the display is posted
    // to the ad server's "api/event".
    const std::string appId = advert->internalIdentifier;
    ASSERT_TRUE(RunUntil([&] { return !ImpressionsOf(appId, "rewarded").empty(); }));
    RunUntil([] { return false; }, 1);
    const auto impressions = ImpressionsOf(appId, "rewarded");
    ASSERT_EQ(impressions.size(), 1u);
    EXPECT_EQ(impressions[0]["path"], "/api/event");
    EXPECT_EQ(impressions[0]["body"].value("assetUrl", ""), advert->remoteContentAssetUrl);
    EXPECT_FALSE(impressions[0]["body"].value("appId", "").empty());
    EXPECT_EQ(RewardedAdverts()->normalAdsCounter, 0);
}

TEST_F(CrossPromoAdsEndToEnd, EverySecondBannerIsTheSampleCampaignsAndTheSlotIsRedecidedEveryTwentySeconds) {
    StartGame();
    // The game asks for its banner once the SDK is up. The first slot is the campaign's; while its
    // creatives are still on their way it stays empty until the slot after the next.
    ASSERT_TRUE(RunUntil([] { return platform::WebViewAds::CurrentBanner().has_value(); }))
        << "the web view never showed the campaign's banner";
    const BannerMechanism* mechanism = BannerMechanism::Instance();
    ASSERT_NE(mechanism, nullptr);
    EXPECT_EQ(mechanism->interval, 2);
    EXPECT_FLOAT_EQ(mechanism->refreshTimer, 20.0f);
    EXPECT_TRUE(mechanism->plovoOnScreen);
    const double shownAt = engine::Time::realtimeSinceStartup();
    const platform::WebViewBannerState banner = *platform::WebViewAds::CurrentBanner();
    const std::shared_ptr<AdData> advert = AdvertShowing(AdUnit::Banner, banner.contentPath);
    ASSERT_NE(advert, nullptr) << banner.contentPath << " is none of the campaign's downloaded banners";
    EXPECT_TRUE(advert->remoteContentAssetUrl.ends_with("-320x50.png")) << "the standard size";
    RunUntil([] { return false; }, 0.5);
    EXPECT_FALSE(NetworkBannerVisible()) << "the network's banner covers the campaign's";

    const std::string appId = advert->internalIdentifier;
    ASSERT_TRUE(RunUntil([&] { return !ImpressionsOf(appId, "banner").empty(); }))
        << "no impression reached the server";
    platform::WebViewAds::ClickBanner();
    ASSERT_TRUE(RunUntil([&] { return !Opened().empty(); })) << "the click opened nothing";
    EXPECT_EQ(server_.Requests("/click/" + appId, "GET").size(), 1u);
    const std::vector<std::vector<std::string>> links{
        {std::string(platform::LinkOpener::kDesktopHandler), "market://details?id=" + appId}};
    EXPECT_EQ(Opened(), links);

    // 20 s after it went up, the slot is the network's; 20 s later the campaign's again.
    ASSERT_TRUE(RunUntil([] { return !platform::WebViewAds::CurrentBanner().has_value(); }, 30));
    EXPECT_NEAR(engine::Time::realtimeSinceStartup() - shownAt, 20.0, 0.5);
    ASSERT_TRUE(RunUntil([] { return NetworkBannerVisible(); }, 5)) << "the network's slot stayed empty";
    ASSERT_TRUE(RunUntil([] { return platform::WebViewAds::CurrentBanner().has_value(); }, 30));
    EXPECT_NEAR(engine::Time::realtimeSinceStartup() - shownAt, 40.0, 1.0);
    RunUntil([] { return false; }, 0.5);
    EXPECT_FALSE(NetworkBannerVisible());
    EXPECT_NE(AdvertShowing(AdUnit::Banner, platform::WebViewAds::CurrentBanner()->contentPath), nullptr);
    EXPECT_EQ(ImpressionsOf(appId, "banner").size(), 1u) << "one impression per banner shown";
}

TEST_F(CrossPromoAdsEndToEnd, TheLevelCompleteScreenPlaysTheSampleCampaignsSquareAndATapOpensItsStorePage) {
    StartGame("fill=0", /*driver=*/true);
    game::UIPromoSquare* element = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        element = host_->world().FindObjectOfType<game::UIPromoSquare>();
        return element && element->square() != nullptr;
    })) << "no square came to the level complete screen";
    ASSERT_NE(game::UILevelComplete::instance.get(), nullptr);
    EXPECT_TRUE(game::UILevelComplete::instance->isVisible());
    ASSERT_TRUE(element->frame.get());
    EXPECT_TRUE(element->frame->activeInHierarchy());

    // Its video is the campaign's, and its display reaches the ad server.
    const std::string appId = element->square()->currentlyDisplayedAdInfo().promotedAppId;
    EXPECT_EQ(appId.rfind("com.example.", 0), 0u) << appId;
    ASSERT_TRUE(RunUntil([&] {
        for (const auto& event : DisplayEvents("default"))
            if (event["body"].value("promotedAppId", "") == appId) return true;
        return false;
    })) << "no impression of "
        << appId << " reached the server";

    // A tap goes through the server's click link to the store page of the advert on screen.
    ASSERT_NE(element->square(), nullptr);
    const std::string tapped = element->square()->currentlyDisplayedAdInfo().promotedAppId;
    element->OnClick();
    ASSERT_TRUE(RunUntil([&] { return !Opened().empty(); })) << "the tap opened nothing";
    EXPECT_EQ(server_.Requests("/click/" + tapped, "GET").size(), 1u);
    const std::vector<std::vector<std::string>> links{
        {std::string(platform::LinkOpener::kDesktopHandler), "market://details?id=" + tapped}};
    EXPECT_EQ(Opened(), links);
}

}  // namespace
}  // namespace integration
