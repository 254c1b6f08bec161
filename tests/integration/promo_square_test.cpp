// The promoted game's square on the level complete screen of the real game: the cross-promotion
// service is handed a list of two adverts whose videos (made by ffmpeg here) a local server serves,
// the game downloads them, and the square plays into its picture while the screen shows. A tap is
// the square's click (through the click chain to the store link); the square's own hide takes the
// element away; leaving the screen hides the square; with no square ready nothing appears.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "framework/crosspromo/AssetsDownloadManager.h"
#include "framework/crosspromo/CrossPromoService.h"
#include "framework/crosspromo/EmbeddedSquare.h"
#include "game/screens/UILevelComplete.h"
#include "game/screens/UIPromoSquare.h"
#include "platform/LinkOpener.h"
#include "tests/engine/media/MediaTestSupport.h"
#include "tests/integration/GameFixture.h"
#include "tests/support/HttpTestServer.h"

namespace integration {
namespace {

using Talvex::CrossPromo::AdUnit;
using Talvex::CrossPromo::CrossPromoService;
using Talvex::CrossPromo::EmbeddedSquare;
using Talvex::CrossPromo::WaterfallEntry;
using testing_support::HttpReply;

// Under the canvas, active or not.
const std::string kElement = "Level Complete/Panel/Promo Square";

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PromoSquare : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        platform::LinkOpener::SetLauncher([this](const std::vector<std::string>& arguments) {
            const std::lock_guard lock(mutex_);
            opened_.push_back(arguments.back());
            return true;
        });
    }
    void TearDown() override {
        platform::LinkOpener::SetLauncher({});
        GameFixture::TearDown();
    }

    // The game on its first level, the level complete screen hidden, and its square element.
    void StartGame() {
        StartAtLevel(0, false);
        RunFor(0.5);
        complete_ = game::UILevelComplete::instance.get();
        ASSERT_TRUE(complete_);
        engine::GameObject* element = Object("");
        ASSERT_TRUE(element);
        element_ = element->GetComponent<game::UIPromoSquare>();
        ASSERT_TRUE(element_);
        promo_ = Talvex::Core::GetService<CrossPromoService>();
        ASSERT_TRUE(promo_ && promo_->IsInitialized());
    }

    // Hands the service two adverts for the squares' placement, served by the local server, and waits
    // until the first one's video is on the device.
    void OfferTwoSquares() {
        for (const std::string app : {"harbour", "quarry"}) {
            const auto file = dir_.path() / (app + ".mp4");
            ASSERT_TRUE(media_test::MakeTestVideo(file, 2));
            HttpReply clip = HttpReply::Text(ReadAll(file));
            clip.contentType = "video/mp4";
            server_.Route("/clips/" + app + ".mp4", clip);
            server_.Route("/click/" + app, HttpReply::Redirect("market://details?id=com.example." + app));
        }
        std::vector<WaterfallEntry> entries;
        for (const std::string app : {"harbour", "quarry"})
            entries.push_back({.internalId = "com.example." + app,
                               .targetPlacement = "default",
                               .hostAssetUrl = "",
                               .contentAssetsUrl = {{"video", server_.Url("/clips/" + app + ".mp4")}},
                               .impressionUrl = "",
                               .clickUrl = server_.Url("/click/" + app),
                               .displayName = app,
                               .creationId = app + "-1",
                               .mediaType = "game",
                               .appStoreProductPageId = "",
                               .alternativeClickUrl = ""});
        promo_->GetAdUnitController(AdUnit::EmbeddedSquare).SetWaterfallsData(entries);
        ASSERT_TRUE(RunUntilReal([&] {
            return Arrived("harbour") && promo_->IsAdAvailable<EmbeddedSquare>("default");
        })) << "the first video did not arrive";
    }

    // The app's video was fetched and no download runs or waits.
    bool Arrived(const std::string& app) const {
        auto* downloads = dynamic_cast<Talvex::CrossPromo::AssetsDownloadManager*>(&promo_->AssetsDownloadManager());
        return downloads && server_.RequestsTo("/clips/" + app + ".mp4").size() == 1 &&
               downloads->ActiveDownloads() == 0 && downloads->WaitingUrls().empty();
    }

    // Steps frames with a short real pause each (videos decode and files download on other threads)
    // until `done` holds or 10 s of real time pass.
    bool RunUntilReal(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            host_->Step(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    void RunForReal(int frames) {
        for (int i = 0; i < frames; ++i) {
            host_->Step(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    engine::GameObject* Object(const std::string& below) const {
        engine::GameObject* canvas = world_->Find("Canvas");
        engine::Transform* found = canvas ? canvas->transform().Find(kElement + below) : nullptr;
        return found ? &found->gameObject() : nullptr;
    }
    engine::GameObject* Frame() const { return Object("/Frame"); }
    engine::GameObject* Video() const { return Object("/Frame/Video"); }
    bool FrameShown() const { return Frame() && Frame()->activeInHierarchy(); }
    engine::media::VideoPlayer* Player() const { return Object("")->GetComponent<engine::media::VideoPlayer>(); }
    // The square plays: a picture of its video is in the player that feeds the element's texture.
    bool Playing() const {
        const EmbeddedSquare* square = element_->square();
        const engine::media::VideoPlayer* player = square ? square->videoPlayer() : nullptr;
        return FrameShown() && player && player->frame() && Video()->activeInHierarchy();
    }
    void ShowAndWaitForTheVideo() {
        complete_->Show();
        ASSERT_TRUE(RunUntilReal([&] { return Playing(); })) << "no square played on the level complete screen";
    }
    void Tap(engine::GameObject& target) {
        engine::ui::UISystem& system = engine::ui::UISystem::Of(*world_);
        system.Refresh();
        const glm::vec2 at = target.GetComponent<engine::ui::RectTransform>()->ScreenBounds().center();
        system.ProcessPointerEvent({engine::PointerEvent::Type::Down, 3, at});
        system.ProcessPointerEvent({engine::PointerEvent::Type::Up, 3, at});
    }
    std::vector<std::string> Opened() {
        const std::lock_guard lock(mutex_);
        return opened_;
    }

    testing_support::HttpTestServer server_;
    game::UILevelComplete* complete_ = nullptr;
    game::UIPromoSquare* element_ = nullptr;
    std::shared_ptr<CrossPromoService> promo_;
    std::mutex mutex_;
    std::vector<std::string> opened_;
};

TEST_F(PromoSquare, WithoutASquareNothingAppears) {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    complete_->Show();
    RunForReal(120);
    EXPECT_FALSE(FrameShown());
    EXPECT_EQ(element_->square(), nullptr);
    EXPECT_EQ(Player(), nullptr);
    EXPECT_TRUE(complete_->isVisible());
}

TEST_F(PromoSquare, ASquarePlaysIntoThePictureAndATapIsItsClick) {
    REQUIRE_FFMPEG();
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(OfferTwoSquares());
    RunForReal(60);
    EXPECT_FALSE(FrameShown()) << "a square is taken only while the screen shows";
    EXPECT_EQ(element_->square(), nullptr);

    ASSERT_NO_FATAL_FAILURE(ShowAndWaitForTheVideo());
    EmbeddedSquare* square = element_->square();
    EXPECT_EQ(square->videoPlayer()->targetTexture, "promo_square");
    EXPECT_EQ(Video()->GetComponent<engine::ui::Image>()->sprite.name, "promo_square")
        << "the picture draws the texture the square plays into";
    EXPECT_EQ(square->videoPlayer(), Player()) << "the player sits on the element";
    const std::string first = square->currentlyDisplayedAdInfo().promotedAppId;
    EXPECT_EQ(first, "com.example.harbour");
    // The next advert's video is fetched once the first is seen.
    ASSERT_TRUE(RunUntilReal([&] { return Arrived("quarry"); }));

    int clicks = 0;
    auto counted = square->Clicked.Subscribe([&] { ++clicks; });
    Tap(*Frame());
    EXPECT_EQ(clicks, 1) << "a tap on the element is the square's click";
    ASSERT_TRUE(RunUntilReal([&] { return !Opened().empty(); })) << "the click did not reach the store link";
    EXPECT_EQ(Opened(), std::vector<std::string>{"market://details?id=" + first});
    // The configured click behaviour moves the square on to the next advert, in the same element.
    EXPECT_EQ(element_->square(), square);
    EXPECT_EQ(square->currentlyDisplayedAdInfo().promotedAppId, "com.example.quarry");
    EXPECT_TRUE(RunUntilReal([&] { return Playing(); }));
}

TEST_F(PromoSquare, ASquareReadyWhileTheScreenShowsComesToIt) {
    REQUIRE_FFMPEG();
    ASSERT_NO_FATAL_FAILURE(StartGame());
    complete_->Show();
    RunForReal(30);
    ASSERT_FALSE(FrameShown());
    ASSERT_NO_FATAL_FAILURE(OfferTwoSquares());
    EXPECT_TRUE(RunUntilReal([&] { return Playing(); }));
}

TEST_F(PromoSquare, TheSquaresOwnHideTakesTheElementAway) {
    REQUIRE_FFMPEG();
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(OfferTwoSquares());
    ASSERT_NO_FATAL_FAILURE(ShowAndWaitForTheVideo());
    element_->square()->Hide();
    EXPECT_FALSE(FrameShown()) << "the square's handler hides the element";
    RunForReal(90);
    EXPECT_FALSE(FrameShown()) << "no other square is taken during the same show";
    EXPECT_EQ(element_->square(), nullptr);
    EXPECT_EQ(Player(), nullptr) << "the square's player went with it";
    EXPECT_TRUE(complete_->isVisible());
}

TEST_F(PromoSquare, LeavingTheScreenHidesTheSquare) {
    REQUIRE_FFMPEG();
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(OfferTwoSquares());
    ASSERT_NO_FATAL_FAILURE(ShowAndWaitForTheVideo());
    int hidden = 0;
    auto subscription = element_->square()->Hidden.Subscribe([&] { ++hidden; });
    complete_->HideInstant();
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(element_->square(), nullptr);
    EXPECT_FALSE(Frame()->activeSelf());
    RunForReal(2);
    EXPECT_EQ(Player(), nullptr);

    // The next show takes a square again; collecting the reward leaves the screen for the next one.
    ASSERT_NO_FATAL_FAILURE(ShowAndWaitForTheVideo());
    auto again = element_->square()->Hidden.Subscribe([&] { ++hidden; });
    ASSERT_TRUE(RunUntil([&] { return complete_->sequenceDone(); }, 20));
    complete_->OnClickCollect();
    EXPECT_EQ(hidden, 2);
    EXPECT_EQ(element_->square(), nullptr);
}

}  // namespace
}  // namespace integration
