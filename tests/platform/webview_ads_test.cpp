/*
 * Drives banners, interstitials and rewarded adverts without a window and checks which callbacks
 * come back, in what order and after which frame. Banner and interstitial events arrive through
 * two registered receivers, rewarded ones through a listener, and both kinds end up as text lines
 * in one shared record. A show call is answered later, so the tests ask for adverts, step frames
 * and then look at the record, the panel or the event log. The script and the attended switch
 * decide whether a full-screen advert ends by itself or waits to be closed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "platform/EventLog.h"
#include "platform/WebViewAdPanel.h"
#include "platform/WebViewAds.h"
#include "tests/support/TempDir.h"

namespace {

using platform::WebViewAds;
using platform::WebViewScript;

// Records every callback of both receivers and of the rewarded listeners as "method id" lines.
struct Calls {
    // Guards both vectors, because a rewarded listener may be called from a worker thread while
    // the test thread steps frames.
    std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<std::thread::id> listenerThreads;

    void Add(std::string line) {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
    }
    // Returns a copy made under the lock, so the comparison that follows needs no lock.
    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex);
        return lines;
    }
};

class Listener final : public platform::WebViewAdEventListner {
public:
    explicit Listener(Calls& calls) : calls_(calls) {}
    void OnAdEventReceived(const std::string& adId, const std::string& eventId, const std::string& data) override {
        {
            std::lock_guard lock(calls_.mutex);
            calls_.listenerThreads.push_back(std::this_thread::get_id());
        }
        // Add locks the same non-recursive mutex, so the block above has to release it first.
        // Empty data leaves no trailing space: event "shown" for "r1" with data "false" becomes
        // "shown r1 false".
        calls_.Add(eventId + " " + adId + (data.empty() ? "" : " " + data));
    }

private:
    // Borrowed from the fixture, which must outlive every listener it hands out.
    Calls& calls_;
};

class WebView : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ProcessState::ResetAll();
        engine::Settings::UseInMemory();
        for (const char* receiver : {"core_CrossPromo_banners", "core_CrossPromo_Interstitials"})
            WebViewAds::RegisterReceiver(
                receiver, [this](const std::string& method, const std::string& id) { calls_.Add(method + " " + id); });
        // The bytes need not be an image: the panel test compares them as text. The file behind
        // video_ is not written at all, so what marks it as a video can only be its path.
        std::ofstream(picture_) << "not really a png";
    }
    void TearDown() override {
        world_.reset();
        engine::ProcessState::ResetAll();
    }
    void Frame() {
        world_->Step(1.0 / 60);
        // Draining after the step lets work queued during that step run in the same frame.
        engine::MainThreadQueue::Drain();
    }
    void Seconds(double s) {
        // Rounding keeps a product that falls just below a whole number, such as 227.999, from
        // losing a frame.
        for (long i = 0; i < std::lround(s * 60); ++i) Frame();
    }
    // Builds the JSON object in which a show call finds its creative; dump() escapes the path, so
    // backslashes or quotes in it stay valid.
    std::string Display(const std::string& path) const { return nlohmann::json{{"$asset_path_0$", path}}.dump(); }
    std::shared_ptr<Listener> NewListener() { return std::make_shared<Listener>(calls_); }

    testing_support::TempDir dir_{"tp-webview"};
    std::string picture_ = (dir_.path() / "creative.png").string();
    std::string video_ = (dir_.path() / "creative.mp4").string();
    Calls calls_;
    std::unique_ptr<engine::World> world_ = std::make_unique<engine::World>();
};

// A banner hidden before its show completed is reported shown but stays off the screen.
TEST_F(WebView, ABannerHiddenBeforeItsShowCompletesStaysHidden) {
    platform::WebViewBanner::ShowBanner("a", "/host.html", Display(picture_));
    platform::WebViewBanner::HideBanner();
    Frame();
    Frame();
    EXPECT_EQ(calls_.Lines(), (std::vector<std::string>{"OnBannerShown a"}));
    EXPECT_FALSE(WebViewAds::CurrentBanner());
    EXPECT_FALSE(WebViewAds::BannerVisible());
    platform::WebViewBanner::ShowBanner("a", "/host.html", Display(picture_));
    Frame();
    Frame();
    EXPECT_TRUE(WebViewAds::BannerVisible()) << "shown again when asked again";
}

TEST_F(WebView, BannerCallbacksArriveOnALaterFrameAndAnOverrideNamesTheOldBanner) {
    platform::WebViewBanner::ShowBanner("a", "/host.html", Display(picture_));
    EXPECT_TRUE(calls_.Lines().empty()) << "never inside the show call";
    Frame();
    EXPECT_EQ(calls_.Lines(), std::vector<std::string>{"OnBannerShown a"});
    ASSERT_TRUE(WebViewAds::CurrentBanner());
    EXPECT_EQ(WebViewAds::CurrentBanner()->contentPath, picture_);

    platform::WebViewBanner::ShowBanner("b", "/host.html", Display(picture_));
    Frame();
    WebViewAds::ClickBanner();
    Frame();
    platform::WebViewBanner::HideBanner();
    EXPECT_FALSE(WebViewAds::CurrentBanner()) << "hidden";
    platform::WebViewBanner::UnloadBanner();
    Frame();
    // Hiding adds no line of its own, and b, though hidden, is still the banner that the unload
    // reports. The override of a comes before b is shown.
    EXPECT_EQ(calls_.Lines(), (std::vector<std::string>{"OnBannerShown a", "OnBannerOverriden a", "OnBannerShown b",
                                                        "OnBannerClicked b", "OnBannerUnloaded b"}));
}

TEST_F(WebView, ShowsWithoutACreativeOrWhileAnotherShowsFail) {
    platform::WebViewBanner::ShowBanner("a", "/host.html", "{}");
    platform::WebViewInterstitial::ShowInterstitial("i1", "/host.html", "not json");
    // Lets the failure of i1 come through before i2 is asked for: "{}" names no creative and "not
    // json" does not parse.
    Frame();
    platform::WebViewInterstitial::ShowInterstitial("i2", "/host.html", Display(picture_));
    // i2 was asked for first and takes the screen, so r1 is refused. The refusal reaches the
    // listener as "shown" with false, not a receiver as OnAdFailedToShow.
    platform::WebViewRewarded::ShowRewarded("r1", "/host.html", Display(picture_), NewListener());
    Frame();
    EXPECT_EQ(calls_.Lines(), (std::vector<std::string>{"OnBannerFailedToShow a", "OnAdFailedToShow i1", "OnAdShown i2",
                                                        "shown r1 false"}));
}

TEST_F(WebView, UnattendedFullScreenAdvertsEndAsTheScriptSays) {
    struct Case {
        bool rewarded;
        bool closeEarly;
        bool click;
        std::vector<std::string> expected;
        // Seconds from the show call until the advert is gone: the scripted 4, or 2 when it is
        // closed early.
        double endsAfter;
    };
    const std::vector<Case> cases{
        {false, false, true, {"OnAdShown x", "OnAdClicked x", "OnAdHidden x"}, 4},
        {true, false, false, {"shown x true", "hidden x true"}, 4},
        {true, true, false, {"shown x true", "hidden x false"}, 2},
    };
    for (const Case& c : cases) {
        // One fixture serves all the cases, so lines of the previous case would spoil the
        // comparison.
        calls_.lines.clear();
        WebViewAds::SetScript(WebViewScript{.durationSeconds = 4, .closeEarly = c.closeEarly, .click = c.click});
        if (c.rewarded)
            platform::WebViewRewarded::ShowRewarded("x", "/host.html", Display(picture_), NewListener());
        else
            platform::WebViewInterstitial::ShowInterstitial("x", "/host.html", Display(picture_));
        // Looks 0.2 s before the expected end and, after 0.4 s more, 0.2 s past it: at 3.8 and 4.2
        // s for a full run, at 1.8 and 2.2 s for an early close.
        Seconds(c.endsAfter - 0.2);
        EXPECT_TRUE(WebViewAds::CurrentShow()) << "still on screen before its end";
        Seconds(0.4);
        EXPECT_FALSE(WebViewAds::CurrentShow());
        EXPECT_EQ(calls_.Lines(), c.expected) << "rewarded " << c.rewarded << " closeEarly " << c.closeEarly;
    }
}

TEST_F(WebView, AnAttendedRewardedAdvertGrantsOnlyWhenClosedAfterItsCountdown) {
    WebViewAds::SetAttended(true);
    WebViewAds::SetScript(WebViewScript{.durationSeconds = 2});
    platform::WebViewRewarded::ShowRewarded("early", "/host.html", Display(picture_), NewListener());
    // Half of the 2 s countdown, so this close earns nothing and reports "hidden early false".
    Seconds(1);
    WebViewAds::CloseShow();
    // The first advert has to be over before the second is asked for, since a show is refused
    // while another is up.
    Frame();
    platform::WebViewRewarded::ShowRewarded("late", "/host.html", Display(picture_), NewListener());
    // Far beyond the countdown: an attended advert does not end by itself, but from now on closing
    // it grants the reward.
    Seconds(10);
    EXPECT_TRUE(WebViewAds::CurrentShow()) << "waits for the close button";
    WebViewAds::CloseShow();
    Frame();
    EXPECT_EQ(calls_.Lines(), (std::vector<std::string>{"shown early true", "hidden early false", "shown late true",
                                                        "hidden late true"}));
}

TEST_F(WebView, TheListenerCanBeCalledFromThePluginsOwnThread) {
    WebViewAds::SetScript(WebViewScript{.durationSeconds = 1, .listenerOnWorkerThread = true});
    platform::WebViewRewarded::ShowRewarded("r", "/host.html", Display(picture_), NewListener());
    Seconds(1.5);
    EXPECT_EQ(calls_.Lines(), (std::vector<std::string>{"shown r true", "hidden r true"}));
    // The count is checked first, because the loop below would pass on an empty list.
    ASSERT_EQ(calls_.listenerThreads.size(), 2u);
    // This thread steps the frames and drains the queue, so a different id shows the call did not
    // come through either.
    for (const std::thread::id id : calls_.listenerThreads) EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(WebView, ThePanelDrawsAPictureFromItsFileAndAPlaceholderForAVideo) {
    WebViewAds::SetAttended(true);
    WebViewAds::SetScript(WebViewScript{.durationSeconds = 3});
    platform::WebViewBanner::ShowBanner("b", "/host.html", Display(picture_));
    platform::WebViewInterstitial::ShowInterstitial("i", "/host.html", Display(video_));
    Frame();
    Frame();
    auto* panel = world_->FindObjectOfType<platform::WebViewAdPanel>();
    ASSERT_NE(panel, nullptr);
    const std::string banner = panel->bannerPicture();
    ASSERT_FALSE(banner.empty());
    // The banner picture is a content name, not a file path; reading it back must give the bytes
    // written in SetUp.
    EXPECT_EQ(engine::Content::ReadText(banner), std::optional<std::string>("not really a png"))
        << "the creative's bytes are served under its picture name";
    EXPECT_EQ(panel->fullscreenPicture(), platform::WebViewAdPanel::kFullscreenVideoTexture)
        << "a video is drawn from its player's texture";
    EXPECT_TRUE(panel->placeholderShown()) << "a video shows the placeholder until its first picture";
    // At most two frames, 2/60 s, of the 3 s are gone, so the text must not have dropped to 2 yet.
    EXPECT_EQ(panel->countdownText(), "Advert ends in 3 s");

    panel->bannerCreative()->Press();
    panel->fullscreenCreative()->Press();
    // An interstitial can be closed before its countdown ends. The three presses come without a
    // frame between them, and their callbacks keep the order of the presses.
    panel->closeButton()->Press();
    Frame();
    Frame();
    EXPECT_EQ(calls_.Lines(), (std::vector<std::string>{"OnBannerShown b", "OnAdShown i", "OnBannerClicked b",
                                                        "OnAdClicked i", "OnAdHidden i"}));
}

TEST_F(WebView, TheEventLogRecordsTheKindOfCreativeNotItsAddress) {
    platform::WebViewInterstitial::ShowInterstitial("i", "/secret/host.html", Display(video_));
    Frame();
    const auto shows = platform::EventLog::EventsOf(WebViewAds::kStandIn, "ShowInterstitial");
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0].details.at("content"), "video");
    // The host page's path contains this word, so finding it would mean the address had reached
    // the log.
    EXPECT_EQ(shows[0].ToJsonLine().find("secret"), std::string::npos);
    EXPECT_EQ(platform::EventLog::EventsOf(WebViewAds::kStandIn, "OnAdShown").size(), 1u);
}

}  // namespace
