/*
 * Checks how the advert panel plays video creatives: which player and texture each advert uses,
 * when the placeholder gives way, and what is left after closing. Decoding takes real time while
 * the world runs on fixed steps, so the tests step frames until a condition holds or a real-time
 * limit passes. One test loops a generated video in an interstitial and a banner at once, the
 * other offers files that cannot be played. Both close the advert by hand, as the fixture puts it
 * in attended mode.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "engine/media/VideoPlayer.h"
#include "platform/WebViewAdPanel.h"
#include "platform/WebViewAds.h"
#include "tests/engine/media/MediaTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using platform::WebViewAdPanel;
using platform::WebViewAds;
using platform::WebViewScript;

// The panel's video creatives in a headless world: the decoder runs on its own thread, so frames
// are stepped with a short real pause until what is awaited holds.
class WebViewVideo : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ProcessState::ResetAll();
        engine::Settings::UseInMemory();
        WebViewAds::RegisterReceiver(
            "core_CrossPromo_Interstitials",
            [this](const std::string& method, const std::string& id) { lines_.push_back(method + " " + id); });
        // Banner events are dropped here, so lines_ holds interstitial events alone and can be
        // compared exactly.
        WebViewAds::RegisterReceiver("core_CrossPromo_banners", [](const std::string&, const std::string&) {});
        // Attended: the advert stays up until it is closed, however long decoding takes.
        WebViewAds::SetAttended(true);
        WebViewAds::SetScript(WebViewScript{.durationSeconds = 60});
    }
    void TearDown() override {
        world_.reset();
        engine::ProcessState::ResetAll();
    }
    void Frame() {
        world_->Step(1.0 / 60);
        engine::MainThreadQueue::Drain();
    }
    // Answers whether the condition came to hold. It is tested before the first frame, so one that
    // already holds costs no step, and once more after the loop, so one met by the last frame
    // still counts.
    bool FramesUntil(const std::function<bool()>& done, double realSeconds = 10) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            Frame();
            // Gives the decoder thread time to work. A frame moves the world by about 16.7 ms but
            // may take little more than 2 ms of real time, so the world can run up to some eight
            // times faster than the clock.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    static std::string Display(const std::string& path) { return nlohmann::json{{"$asset_path_0$", path}}.dump(); }
    WebViewAdPanel* Panel() const { return world_->FindObjectOfType<WebViewAdPanel>(true); }

    testing_support::TempDir dir_{"tp-webview-video"};
    std::vector<std::string> lines_;
    std::unique_ptr<engine::World> world_ = std::make_unique<engine::World>();
};

TEST_F(WebViewVideo, AVideoCreativeLoopsIntoThePanelsTexturesWhileTheAdvertIsUp) {
    REQUIRE_FFMPEG();
    const auto video = dir_ / "creative.mp4";
    ASSERT_TRUE(media_test::MakeTestVideo(video, 0.5));
    platform::WebViewInterstitial::ShowInterstitial("i", "/host.html", Display(video.string()));
    platform::WebViewBanner::ShowBanner("b", "/host.html", Display(video.string()));
    ASSERT_TRUE(FramesUntil([] { return WebViewAds::CurrentShow() && WebViewAds::CurrentBanner(); }));
    // The shows are up by now; one more step lets the panel take them over before its players are
    // examined.
    Frame();
    WebViewAdPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    engine::media::VideoPlayer* full = panel->fullscreenVideo();
    engine::media::VideoPlayer* banner = panel->bannerVideo();
    ASSERT_NE(full, nullptr);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(full->url(), video.string());
    EXPECT_EQ(full->targetTexture, WebViewAdPanel::kFullscreenVideoTexture);
    EXPECT_EQ(panel->fullscreenPicture(), WebViewAdPanel::kFullscreenVideoTexture);
    EXPECT_EQ(banner->url(), video.string());
    EXPECT_EQ(banner->targetTexture, WebViewAdPanel::kBannerVideoTexture);
    EXPECT_EQ(panel->bannerPicture(), WebViewAdPanel::kBannerVideoTexture);
    // Both players run the same file at the same time, so with a shared texture each would draw
    // over the other's picture.
    EXPECT_NE(full->targetTexture, banner->targetTexture);
    EXPECT_TRUE(full->isPlaying());
    EXPECT_TRUE(full->isLooping());

    // The placeholder shows until the first picture, and only until then.
    if (!full->frame()) {
        // The decoder may have delivered a picture already, so the placeholder is expected only
        // while there is none.
        EXPECT_TRUE(panel->placeholderShown());
    }
    EXPECT_EQ(panel->placeholderText(), WebViewAdPanel::kPlaceholderText);
    ASSERT_TRUE(FramesUntil([&] { return !panel->placeholderShown(); })) << "the first picture never arrived";
    EXPECT_NE(full->frame(), nullptr);

    // Past the video's end it goes on from the start: the advert's countdown decides, not the video.
    int wraps = 0;
    auto counted = full->loopPointReached.Subscribe([&](engine::media::VideoPlayer&) { ++wraps; });
    // Two wraps rather than one, to show that the restart itself repeats.
    ASSERT_TRUE(FramesUntil([&] { return wraps >= 2; })) << "the video did not loop";
    EXPECT_TRUE(full->isPlaying());
    EXPECT_FALSE(panel->placeholderShown());
    EXPECT_TRUE(WebViewAds::CurrentShow().has_value());

    WebViewAds::CloseShow();
    platform::WebViewBanner::UnloadBanner();
    Frame();
    Frame();
    EXPECT_FALSE(full->isPlaying()) << "closing the advert stops its video";
    // The last picture is dropped with the stop, so it cannot stand in for the next advert's first
    // one.
    EXPECT_EQ(full->frame(), nullptr);
    EXPECT_FALSE(banner->isPlaying()) << "unloading the banner stops its video";
    EXPECT_EQ(lines_, (std::vector<std::string>{"OnAdShown i", "OnAdHidden i"}));

    // The next advert with the same file plays it again from its start.
    platform::WebViewInterstitial::ShowInterstitial("j", "/host.html", Display(video.string()));
    ASSERT_TRUE(FramesUntil([] { return WebViewAds::CurrentShow().has_value(); }));
    Frame();
    // This is the player fetched for the first advert: the panel uses it again instead of making
    // another.
    EXPECT_TRUE(full->isPlaying());
    EXPECT_TRUE(FramesUntil([&] { return !panel->placeholderShown(); }));
}

TEST_F(WebViewVideo, AVideoThatCannotPlayKeepsThePlaceholderAndTheAdvertStillCloses) {
    struct Case {
        const char* name;
        // True puts a file with unusable bytes on disk; false leaves the path without a file. No
        // real video is made, so this test does not ask for FFmpeg.
        bool write;
    };
    for (const Case c : {Case{"garbage.mp4", true}, Case{"missing.webm", false}}) {
        SCOPED_TRACE(c.name);
        lines_.clear();
        const auto file = dir_ / c.name;
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the advert opens it.
        if (c.write) std::ofstream(file) << "these bytes are not a video";
        platform::WebViewInterstitial::ShowInterstitial(c.name, "/host.html", Display(file.string()));
        ASSERT_TRUE(FramesUntil([] { return WebViewAds::CurrentShow().has_value(); }));
        Frame();
        WebViewAdPanel* panel = Panel();
        ASSERT_NE(panel, nullptr);
        engine::media::VideoPlayer* full = panel->fullscreenVideo();
        EXPECT_EQ(full->url(), file.string());
        // A failed player is recognised by isPlaying() turning false, and that can take several
        // frames.
        ASSERT_TRUE(FramesUntil([&] { return !full->isPlaying(); })) << "the player never gave up";
        // Ten more frames show that the state is lasting: no late picture appears and the
        // placeholder is not taken down.
        for (int i = 0; i < 10; ++i) Frame();
        EXPECT_TRUE(panel->placeholderShown());
        // The wording changes from the waiting text to the unplayable one, which tells a failure
        // from a slow start.
        EXPECT_EQ(panel->placeholderText(), WebViewAdPanel::kUnplayableText);
        EXPECT_EQ(full->frame(), nullptr);
        WebViewAds::CloseShow();
        // The close has to be through before the next case, whose interstitial would be refused
        // while this one is up.
        Frame();
        Frame();
        EXPECT_FALSE(WebViewAds::CurrentShow().has_value());
        EXPECT_EQ(lines_,
                  (std::vector<std::string>{std::string("OnAdShown ") + c.name, std::string("OnAdHidden ") + c.name}));
    }
}

}  // namespace
