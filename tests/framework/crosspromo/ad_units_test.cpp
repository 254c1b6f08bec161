// The banner, interstitial and rewarded ad objects and their controllers, against the scripted
// web-view plug-in: show outcomes, impressions, clicks, hiding, overrides, unloading, event strings.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/crosspromo/BannerController.h"
#include "framework/crosspromo/Implementations.h"
#include "framework/crosspromo/InterstitialController.h"
#include "framework/crosspromo/RewardedController.h"
#include "framework/utility/Exceptions.h"
#include "platform/WebViewAds.h"
#include "tests/framework/crosspromo/CrossPromoFixture.h"
#include "tests/framework/crosspromo/FakeCreativeDownloads.h"

namespace crosspromo_test {
namespace {

using namespace Talvex::CrossPromo;
namespace Units = Talvex::CrossPromo;

const std::string kPlacement = "main";
const std::string kContent = "/cache/creative.png";

// What the ad objects report, and an advert event recorder.
struct Dispatched {
    std::vector<std::string> impressions;  // "<unit> <placement>"
    std::vector<Talvex::Privacy::Promise<void>> clicks;

    // The callbacks hold this object's address, so a Dispatched must stay in place and outlive the
    // controllers that were given them.
    AdDispatch Dispatch() {
        return {.executeImpression =
                    [this](AdUnit unit, const DisplayedAdInfo& info) {
                        impressions.push_back(std::string(AdUnitName(unit)) + " " + info.placementIdentifier);
                    },
                .executeClick =
                    [this](AdUnit, const DisplayedAdInfo&) {
                        // The click is left open: the test ends it later through clicks[n], with
                        // SetResult for success or SetException for an error on the way.
                        clicks.emplace_back();
                        return clicks.back().GetFuture();
                    }};
    }
};

// One recorder serves several adverts. The lines carry no identifier, so two adverts shown in turn
// give Shown, Shown, just as one advert confirmed twice does.
struct Events {
    std::vector<std::string> lines;
    std::vector<std::thread::id> threads;
    std::vector<engine::Subscription> subs;

    void Watch(IAd& ad) {
        auto add = [this](std::string line) {
            return [this, line] {
                lines.push_back(line);
                threads.push_back(std::this_thread::get_id());
            };
        };
        subs.push_back(ad.Shown.Subscribe(add("Shown")));
        subs.push_back(ad.ShowFailed.Subscribe(add("ShowFailed")));
        subs.push_back(ad.Clicked.Subscribe(add("Clicked")));
        subs.push_back(ad.Hidden.Subscribe(add("Hidden")));
        // This event belongs to IRewardedAd, hence the cast. It goes into lines alone, so threads
        // can be shorter than lines.
        if (auto* rewarded = dynamic_cast<IRewardedAd*>(&ad))
            subs.push_back(rewarded->HiddenWithResult.Subscribe(
                [this](bool grant) { lines.push_back(grant ? "HiddenWithResult true" : "HiddenWithResult false"); }));
    }
};

// Runs the three real controllers on the base fixture's world. Tests feed events in two ways:
// through the scripted plug-in, which needs frames to pass, or by direct calls such as
// HandleAdEvent and OnAdExecuted, whose effects are checked at once.
class AdUnits : public CrossPromoFixture {
protected:
    void SetUp() override {
        // The base fixture is set up first and, in TearDown, taken down last, so the controllers
        // are initialized and destroyed while it is up.
        CrossPromoFixture::SetUp();
        banners_->Initialize();
        interstitials_->Initialize();
        rewarded_->Initialize();
        for (AdUnitControllerBase* controller :
             std::initializer_list<AdUnitControllerBase*>{banners_.get(), interstitials_.get(), rewarded_.get()})
            controller->SetWaterfallsData({Entry("com.maker.one"), Entry("com.maker.two")});
        // Marks the creatives as present in the three managers. Complete also stores the path, so
        // this works whether a URL was already asked for or is asked for later.
        for (FakeCreativeDownloads& downloads : downloads_) {
            for (const char* name : {"one", "two"}) {
                downloads.Complete(std::string("https://cdn/") + name + ".html", "/cache/host.html");
                downloads.Complete(std::string("https://cdn/") + name + ".png", kContent);
            }
        }
        log().Clear();
    }
    void TearDown() override {
        banners_.reset();
        interstitials_.reset();
        rewarded_.reset();
        CrossPromoFixture::TearDown();
    }
    static WaterfallEntry Entry(const std::string& id) {
        // The part after the last dot names the files: com.maker.one gives one.html and one.png.
        // The .png stands under the key video.
        const std::string name = id.substr(id.rfind('.') + 1);
        return WaterfallEntry{.internalId = id,
                              .targetPlacement = kPlacement,
                              .hostAssetUrl = "https://cdn/" + name + ".html",
                              .contentAssetsUrl = {{"video", "https://cdn/" + name + ".png"}},
                              .displayName = name};
    }
    // Each controller has a download manager of its own, as each asks for the same creatives.
    ControllerContext Context(std::size_t unit) {
        // The unit picks the manager: 0 for banners, 1 for interstitials, 2 for rewarded.
        // canShowAd is left empty, and 2 in advance covers both waterfall entries.
        return {.queue = {.canShowAd = {}, .downloads = &downloads_[unit]}, .adsDownloadedInAdvance = [] { return 2; }};
    }
    template <class T>
    std::shared_ptr<T> Get(AdUnitControllerBase& controller) {
        // Each call asks the controller for a new object and subscribes events_ to it, so call it
        // once per object. A missing or wrongly typed advert fails the test but still returns
        // null, which the caller must be ready for.
        auto ad = std::dynamic_pointer_cast<T>(controller.GetAdForPlacement(kPlacement));
        EXPECT_NE(ad, nullptr);
        if (ad) events_.Watch(*ad);
        return ad;
    }
    // The disposed-advert error, raised or reported, from `use`.
    bool ReportsDisposed(const std::function<void()>& use) {
        // The error may come as an exception or through WouldThrow. Both land in one list, which
        // must hold the message exactly once: no report, a second one or another text gives false.
        std::vector<std::string> reported;
        auto sub = Talvex::Exceptions::WouldThrow().Subscribe(
            [&](const std::exception& e) { reported.emplace_back(e.what()); });
        try {
            use();
        } catch (const std::logic_error& e) {
            reported.emplace_back(e.what());
        }
        return reported == std::vector<std::string>{AdObjectCore::kDisposedMessage};
    }
    // Steps the world so that events the plug-in has posted get delivered; direct HandleAdEvent
    // calls do not need it.
    void Frames(int n = 2) { testing_support::StepFrames(*world_, n); }
    std::vector<std::string> Warnings() { return log().Messages(logging_test::Severity::Warning); }
    std::vector<std::string> Errors() { return log().Messages(logging_test::Severity::Error); }

    // The member order matters. The controllers are built by the initializers below, which use
    // downloads_ and dispatched_, so those must come first; it also means they are destroyed after
    // the controllers.
    std::array<FakeCreativeDownloads, 3> downloads_;
    Dispatched dispatched_;
    Events events_;
    std::unique_ptr<Units::BannerController> banners_ =
        std::make_unique<Units::BannerController>(Context(0), dispatched_.Dispatch());
    std::unique_ptr<Units::InterstitialController> interstitials_ =
        std::make_unique<Units::InterstitialController>(Context(1), dispatched_.Dispatch());
    std::unique_ptr<Units::RewardedController> rewarded_ =
        std::make_unique<Units::RewardedController>(Context(2), dispatched_.Dispatch());
};

TEST_F(AdUnits, EachBuildIsANewObjectWithItsOwnIdentifierAndTheAdvertsFiles) {
    auto first = Get<Banner>(*banners_);
    auto second = Get<Banner>(*banners_);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->identifier(), second->identifier());
    EXPECT_EQ(first->identifier().size(), 36u);
    // The identifier has the text form of a version 4 UUID: 36 characters in groups of 8, 4, 4, 4
    // and 12. Index 14 is 8 + 1 + 4 + 1, the first character of the third group, where the version
    // digit stands.
    EXPECT_EQ(first->identifier()[14], '4');
    // No impression came between the two calls, so both objects carry the same advert.
    EXPECT_EQ(first->currentlyDisplayedAdInfo().promotedAppId, second->currentlyDisplayedAdInfo().promotedAppId);
    EXPECT_EQ(first->currentlyDisplayedAdInfo().placementIdentifier, kPlacement);
    EXPECT_EQ(first->localHostAssetUrl(), "/cache/host.html");
    EXPECT_EQ(first->localContentAssetUrl(), kContent);
    EXPECT_EQ(banners_->banners().size(), 2u);
    EXPECT_EQ(banners_->GetAdForPlacement("elsewhere"), nullptr);
}

TEST_F(AdUnits, ABannerIsShownOnALaterFrameAndReportsOneImpressionHoweverOftenItIsConfirmed) {
    auto banner = Get<Banner>(*banners_);
    banner->Show();
    EXPECT_TRUE(events_.lines.empty()) << "never inside the show call";
    EXPECT_TRUE(Logged("[CP] Show banner with id " + banner->identifier() +
                       ".\nHost asset /cache/host.html\nContents:{\"$asset_path_0$\":\"/cache/creative.png\"}"));
    Frames();
    EXPECT_TRUE(Logged("[CP] Managed - OnBannerShown `" + banner->identifier() + "`"));
    // A second confirmation raises Shown again but adds no impression. The data is given as TRUE,
    // so case does not matter.
    Units::BannerController::HandleAdEvent(banner->identifier(), "shown", "TRUE");
    EXPECT_EQ(events_.lines, (std::vector<std::string>{"Shown", "Shown"}));
    EXPECT_EQ(dispatched_.impressions, std::vector<std::string>{"Banner main"});
    EXPECT_TRUE(banner->impressionTracked());
    banner->Impress();
    EXPECT_EQ(dispatched_.impressions.size(), 1u);
}

TEST_F(AdUnits, ABannerClickWalksTheClickChainBeforeClickedAndAnErrorOnTheWayIsLogged) {
    auto banner = Get<Banner>(*banners_);
    banner->Show();
    Frames();
    platform::WebViewAds::ClickBanner();
    Frames();
    ASSERT_EQ(dispatched_.clicks.size(), 1u);
    EXPECT_EQ(events_.lines, std::vector<std::string>{"Shown"}) << "Clicked waits for the chain";
    dispatched_.clicks[0].SetResult();
    EXPECT_EQ(events_.lines, (std::vector<std::string>{"Shown", "Clicked"}));

    // This second click opens clicks[1], which ends in an error: Clicked is not raised again, and
    // the error's text goes to the log after the fixed first line.
    banner->Click();
    dispatched_.clicks[1].SetException(std::make_exception_ptr(std::runtime_error("no route")));
    EXPECT_EQ(events_.lines, (std::vector<std::string>{"Shown", "Clicked"}));
    EXPECT_EQ(Errors(), std::vector<std::string>{"[CP] Exception during click.\nno route"});
}

TEST_F(AdUnits, AnOverriddenBannerIsSpentAndAnUnloadedOneIsForgotten) {
    auto old = Get<Banner>(*banners_);
    auto current = Get<Banner>(*banners_);
    old->Show();
    Frames();
    // Showing a second banner leads to an override of the first, which is then destroyed without a
    // Hidden of its own. The one Hidden at the end comes from hiding current.
    current->Show();
    Frames();
    EXPECT_TRUE(old->isDestroyed());
    EXPECT_FALSE(current->isDestroyed());
    EXPECT_EQ(Warnings(),
              std::vector<std::string>{"[CP] You've shown another banner w/o properly destroying previous banner."});
    EXPECT_TRUE(ReportsDisposed([&] { old->Show(); }));

    current->Hide();
    EXPECT_TRUE(Logged("[CP] Hide banner"));
    EXPECT_FALSE(platform::WebViewAds::CurrentBanner());
    // Destroying is finished by an unloaded event on a later frame, and by then the controller has
    // dropped the banner from its map.
    current->Destroy();
    Frames();
    EXPECT_TRUE(Logged("[CP] Managed - OnBannerUnloaded `" + current->identifier() + "`"));
    EXPECT_EQ(banners_->banners().count(current->identifier()), 0u);
    EXPECT_EQ(events_.lines, (std::vector<std::string>{"Shown", "Shown", "Hidden"}));
}

TEST_F(AdUnits, CallbacksForUnknownIdentifiersAreSilentForBannersAndWarningsOtherwise) {
    // gone matches no banner. Of the five events, override alone warns, since its warning is not
    // tied to a known identifier, and hidden still writes its plain log line.
    for (const char* event : {"shown", "click", "hidden", "override", "unloaded"})
        Units::BannerController::HandleAdEvent("gone", event, "true");
    EXPECT_EQ(Warnings(),
              std::vector<std::string>{"[CP] You've shown another banner w/o properly destroying previous banner."});
    EXPECT_TRUE(Logged("[CP] Banner hidden."));

    log().Clear();
    // The two controllers are called in turn, which fixes the order of the warnings. The shown
    // event appears in them under the name executed.
    for (const char* event : {"shown", "click", "hidden"}) {
        Units::InterstitialController::HandleAdEvent("gone", event, "true");
        Units::RewardedController::HandleAdEvent("gone", event, "true");
    }
    EXPECT_EQ(Warnings(), (std::vector<std::string>{
                              "Received an 'executed' event for interstitial which is no longer available.",
                              "Received an 'executed' event for rewarded which is no longer available.",
                              "Received a 'clicked' event for interstitial which is no longer available.",
                              "Received a 'clicked' event for rewarded which is no longer available.",
                              "Received a 'hidden' event for interstitial which is no longer available.",
                              "Received a 'hidden' event for rewarded which is no longer available.",
                          }));
    EXPECT_TRUE(dispatched_.impressions.empty());
}

TEST_F(AdUnits, UnknownEventsAndEventsWithoutAControllerAreErrors) {
    // override and unloaded are banner events, so for the other two units they are as unknown as
    // resize.
    Units::BannerController::HandleAdEvent("a", "resize", "x");
    Units::InterstitialController::HandleAdEvent("b", "override", "y");
    Units::RewardedController::HandleAdEvent("c", "unloaded", "z");
    // After Deinitialize the static handlers find no controller; they log an error and drop the
    // event, which a late call from the plug-in can cause.
    banners_->Deinitialize();
    interstitials_->Deinitialize();
    rewarded_->Deinitialize();
    EXPECT_FALSE(platform::WebViewAds::HasReceiver("core_CrossPromo_banners"));
    EXPECT_FALSE(platform::WebViewAds::HasReceiver("core_CrossPromo_Interstitials"));
    Units::BannerController::HandleAdEvent("a", "shown", "true");
    Units::InterstitialController::HandleAdEvent("b", "shown", "true");
    Units::RewardedController::HandleAdEvent("c", "shown", "true");
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "[CP] Unrecognized ad event resize for banner with id a and data: x",
                            "[CP] Unrecognized ad event override for interstitial with id b and data: y",
                            "[CP] Unrecognized ad event unloaded for rewarded with id c and data: z",
                            "[CP] Banner event received, but the controller is not set!",
                            "[CP] Interstitial event received, but the controller is not set!",
                            "[CP] Rewarded event received, but the controller is not set!",
                        }));
}

TEST_F(AdUnits, AnInterstitialGoesThroughShownClickedAndHiddenOnceAndIsThenSpent) {
    // The script runs for 1 second and clicks. Half a second is enough for the show and the click
    // but not for the end, so the promise can be completed before the advert hides and Clicked
    // comes ahead of Hidden.
    platform::WebViewAds::SetScript({.durationSeconds = 1, .click = true});
    auto ad = Get<Interstitial>(*interstitials_);
    ad->Show();
    EXPECT_TRUE(events_.lines.empty());
    RunFor(0.5);
    ASSERT_EQ(dispatched_.clicks.size(), 1u);
    dispatched_.clicks[0].SetResult();
    RunFor(1);
    EXPECT_EQ(events_.lines, (std::vector<std::string>{"Shown", "Clicked", "Hidden"}));
    EXPECT_EQ(dispatched_.impressions, std::vector<std::string>{"Interstitial main"});
    EXPECT_TRUE(ad->isDestroyed());
    EXPECT_EQ(interstitials_->activeAds().count(ad->identifier()), 0u);

    // A repeated hidden event finds the identifier gone from activeAds and gives a warning
    // instead.
    interstitials_->OnAdHidden(ad->identifier());
    EXPECT_EQ(Warnings(),
              std::vector<std::string>{"Received a 'hidden' event for interstitial which is no longer available."});
    EXPECT_TRUE(ReportsDisposed([&] { ad->Show(); }));
}

TEST_F(AdUnits, AFailedShowLeavesTheAdvertUsableAndReportsNoImpression) {
    platform::WebViewAds::SetScript({.showFails = true});
    auto ad = Get<Interstitial>(*interstitials_);
    ad->Show();
    Frames();
    EXPECT_EQ(events_.lines, std::vector<std::string>{"ShowFailed"});
    EXPECT_TRUE(dispatched_.impressions.empty());
    EXPECT_FALSE(ad->isDestroyed());
    platform::WebViewAds::SetScript({});
    ad->Show();
    Frames();
    EXPECT_EQ(events_.lines, (std::vector<std::string>{"ShowFailed", "Shown"}));
}

TEST_F(AdUnits, TwoObjectsForTheSameAdvertReportOneImpressionEach) {
    auto first = Get<Interstitial>(*interstitials_);
    auto second = Get<Interstitial>(*interstitials_);
    // Both objects were taken before an impression could move the rotation, so they hold the same
    // advert. Four confirmations give two impressions, because the tracking belongs to the object
    // and not to the advert.
    for (const auto& ad : {first, second}) {
        interstitials_->OnAdExecuted(ad->identifier(), true);
        interstitials_->OnAdExecuted(ad->identifier(), true);
    }
    EXPECT_EQ(dispatched_.impressions, (std::vector<std::string>{"Interstitial main", "Interstitial main"}));
}

TEST_F(AdUnits, TheRewardFollowsTheHiddenEventsData) {
    struct Case {
        const char* data;
        bool granted;
    };
    // true counts in either spelling given here, and other text, yes and the empty string
    // included, means no reward.
    for (const Case& c :
         {Case{"True", true}, Case{"true", true}, Case{"false", false}, Case{"yes", false}, Case{"", false}}) {
        events_.lines.clear();
        auto ad = Get<Rewarded>(*rewarded_);
        Units::RewardedController::HandleAdEvent(ad->identifier(), "hidden", c.data);
        EXPECT_EQ(ad->GrantReward(), c.granted) << c.data;
        EXPECT_EQ(events_.lines,
                  (std::vector<std::string>{c.granted ? "HiddenWithResult true" : "HiddenWithResult false", "Hidden"}))
            << c.data;
        EXPECT_TRUE(ad->isDestroyed());
        EXPECT_EQ(rewarded_->activeAds().count(ad->identifier()), 0u);
    }
    events_.lines.clear();
    auto hidden = Get<Rewarded>(*rewarded_);
    // Hiding from code brings no plug-in data, so the reward is refused.
    hidden->Hide();
    EXPECT_FALSE(hidden->GrantReward());
    EXPECT_EQ(events_.lines, (std::vector<std::string>{"HiddenWithResult false", "Hidden"}));
}

TEST_F(AdUnits, ARewardedAdvertWatchedToTheEndGrantsAndOneClosedEarlyDoesNot) {
    for (const bool early : {false, true}) {
        events_.lines.clear();
        // closeEarly is the one difference between the rounds, so the differing reward must come
        // from it. The 1.5 seconds run below are past the 1-second length, by which time the
        // advert has hidden.
        platform::WebViewAds::SetScript({.durationSeconds = 1, .closeEarly = early});
        auto ad = Get<Rewarded>(*rewarded_);
        ad->Show();
        EXPECT_TRUE(events_.lines.empty());
        RunFor(1.5);
        EXPECT_EQ(events_.lines, (std::vector<std::string>{
                                     "Shown", early ? "HiddenWithResult false" : "HiddenWithResult true", "Hidden"}));
        EXPECT_EQ(ad->GrantReward(), !early);
    }
    EXPECT_EQ(dispatched_.impressions.size(), 2u);
}

TEST_F(AdUnits, ListenerEventsFromThePluginsThreadReachTheAdvertOnTheMainThread) {
    platform::WebViewAds::SetScript({.durationSeconds = 1, .listenerOnWorkerThread = true});
    testing_support::LogCapture engineLog;
    auto ad = Get<Rewarded>(*rewarded_);
    ad->Show();
    RunFor(1.5);
    EXPECT_EQ(events_.lines, (std::vector<std::string>{"Shown", "HiddenWithResult true", "Hidden"}));
    // threads holds the ids for Shown and Hidden; they must equal the test's own thread although
    // the plug-in answered from a worker.
    for (const std::thread::id id : events_.threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_TRUE(engineLog.Contains("ENTER callback OnAndroidAdEventReceived: " + ad->identifier() + " shown true"));
}

}  // namespace
}  // namespace crosspromo_test

namespace crosspromo_test {
namespace {

TEST_F(AdUnits, WithoutTheServiceImpressionsAndClicksAreLoggedAndClickedIsNotRaised) {
    // Built without a dispatch and without Initialize, so the test calls OnAdExecuted and
    // OnAdClicked on it directly. It shares downloads_[1] with the fixture's interstitials.
    Units::InterstitialController controller(Context(1));
    controller.SetWaterfallsData({Entry("com.maker.one")});
    downloads_[1].Complete("https://cdn/one.html", "/cache/host.html");
    downloads_[1].Complete("https://cdn/one.png", kContent);
    auto ad = Get<Interstitial>(controller);
    ASSERT_NE(ad, nullptr);
    controller.OnAdExecuted(ad->identifier(), true);
    controller.OnAdClicked(ad->identifier());
    EXPECT_EQ(events_.lines, std::vector<std::string>{"Shown"});
    EXPECT_TRUE(ad->impressionTracked());
    EXPECT_EQ(Warnings(), std::vector<std::string>{"[CP] No cross-promotion service to report the impression to."});
    EXPECT_EQ(Errors(),
              std::vector<std::string>{"[CP] Exception during click.\nthe cross-promotion service is not available"});
}

}  // namespace
}  // namespace crosspromo_test

namespace crosspromo_test {
namespace {

TEST(AdUnitControllers, TheBuildCreatesTheWebViewControllersForTheirUnits) {
    using namespace Talvex::CrossPromo;
    for (const AdUnit unit : {AdUnit::EmbeddedSquare, AdUnit::Banner, AdUnit::Interstitial, AdUnit::Rewarded}) {
        const auto controller = CreateAdUnitController(unit, {});
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->SupportedAdUnit(), unit);
    }
    EXPECT_NE(dynamic_cast<BannerController*>(CreateAdUnitController(AdUnit::Banner, {}).get()), nullptr);
    EXPECT_NE(dynamic_cast<RewardedController*>(CreateAdUnitController(AdUnit::Rewarded, {}).get()), nullptr);
    // 7 is none of the units above, and the factory throws rather than returning null.
    EXPECT_THROW(CreateAdUnitController(static_cast<AdUnit>(7), {}), std::out_of_range);
}

}  // namespace
}  // namespace crosspromo_test
