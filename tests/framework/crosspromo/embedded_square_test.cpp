// Embedded squares and their controller, with short videos made by ffmpeg and the player driven by
// the world's frames: impressions at the first picture, moving on at the end of a video, videos that
// cannot be played, looping, taps, and the errors of a misused square.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/media/VideoPlayer.h"
#include "framework/crosspromo/AdClassUnit.h"
#include "framework/crosspromo/CrossPromoService.h"
#include "framework/crosspromo/EmbeddedSquare.h"
#include "framework/crosspromo/EmbeddedSquareController.h"
#include "framework/crosspromo/Implementations.h"
#include "framework/utility/Exceptions.h"
#include "tests/engine/media/MediaTestSupport.h"
#include "tests/framework/crosspromo/CrossPromoFixture.h"
#include "tests/framework/crosspromo/FakeCreativeDownloads.h"
#include "tests/framework/crosspromo/ScriptedAssetsService.h"

namespace crosspromo_test {
namespace {

using namespace Talvex::CrossPromo;
using engine::media::VideoPlayer;
using Behaviour = EmbeddedSquareBehaviourOnClick;

const std::string kPlacement = "menu";
const std::string kTexture = "promo_square";

// The errors a call reports through the framework's error reporting, raised or not.
std::vector<std::string> Reported(const std::function<void()>& use) {
    // Starts empty for each call, so its size is the number of errors that one use caused. Callers
    // compare it with exactly one message, which also shows that an error is not reported twice.
    std::vector<std::string> reported;
    // The subscription lasts until this function returns, so errors of later calls are not
    // collected here. It catches the errors that are announced without being thrown; the catch
    // below takes the ones that are thrown, so a test reads the same list in either mode.
    auto sub =
        Talvex::Exceptions::WouldThrow().Subscribe([&](const std::exception& e) { reported.emplace_back(e.what()); });
    try {
        use();
    } catch (const std::exception& e) {
        reported.emplace_back(e.what());
    }
    return reported;
}

// Fixture that plays the part of the service: the square's callbacks lead back into the controller
// and into the vectors below, where tests read what happened. Loops within a test reuse one
// fixture, so they clear these vectors at the start of a pass.
class Squares : public CrossPromoFixture {
protected:
    void SetUp() override {
        CrossPromoFixture::SetUp();
        host_ = world_->CreateObject("square host");
    }
    void TearDown() override {
        // The square goes first because its callbacks reach into the controller, then the
        // controller, and the base fixture's teardown comes last, after both objects are gone.
        square_.reset();
        controller_.reset();
        CrossPromoFixture::TearDown();
    }

    // A half-second test video (5 pictures) under `name`.
    std::string GoodVideo(const std::string& name) {
        const auto path = dir_.path() / name;
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions return without a value
        // and cannot be used in a function returning a string. A failed encode therefore marks the
        // test failed but still returns the path.
        EXPECT_TRUE(media_test::MakeTestVideo(path, 0.5));
        return path.string();
    }
    // A file that is no video at all.
    std::string CorruptVideo(const std::string& name) {
        const auto path = dir_.path() / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is handed to a player.
        std::ofstream(path, std::ios::binary) << std::string(4096, '\x5a') << "not a video";
        return path.string();
    }

    // The placement's adverts, one per local file, downloaded from "https://cdn/<app>.mp4".
    void Adverts(const std::vector<std::pair<std::string, std::string>>& appsAndFiles) {
        // A new controller starts a new rotation, so a test that loops can call this once per
        // pass. The filter reads allowed_ whenever it is asked, which lets a test refuse adverts
        // halfway through. Three downloads in advance cover the one or two adverts the tests list.
        controller_ = std::make_unique<EmbeddedSquareController>(
            ControllerContext{
                .queue = {.canShowAd = [this](const AdData&) { return allowed_; }, .downloads = &downloads_},
                .adsDownloadedInAdvance = [] { return 3; }},
            Services());
        std::vector<WaterfallEntry> entries;
        for (const auto& [app, file] : appsAndFiles)
            entries.push_back({.internalId = "com.maker." + app,
                               .targetPlacement = kPlacement,
                               .contentAssetsUrl = {{"video", Remote(app)}},
                               .displayName = app});
        controller_->SetWaterfallsData(entries);
        // Downloads finish after the list is set, because the controller hands out no square while
        // the advert's video is still missing. The local file given here is what the square later
        // reports as its assetUrl.
        for (const auto& [app, file] : appsAndFiles) downloads_.Complete(Remote(app), file);
    }
    static std::string Remote(const std::string& app) { return "https://cdn/" + app + ".mp4"; }

    // As the service does: an impression moves the rotation on, then it is reported.
    EmbeddedSquareServices Services() {
        // The callbacks capture the fixture and look up controller_ when called. That is needed
        // because Adverts calls this while the new controller is still being built, before
        // controller_ points to it.
        return {.dispatch = {.executeImpression =
                                 [this](AdUnit unit, const DisplayedAdInfo& info) {
                                     EXPECT_EQ(unit, AdUnit::EmbeddedSquare);
                                     // Advancing here means the rotation already stands at the
                                     // following advert while the current video is still playing,
                                     // so the advert fetched at the end or after a tap is a
                                     // different one if there is one.
                                     controller_->AdvanceQueue(info.placementIdentifier);
                                     impressions_.push_back(info.promotedAppId);
                                 },
                             .executeClick =
                                 [this](AdUnit, const DisplayedAdInfo& info) {
                                     clicked_.push_back(info.promotedAppId);
                                     // The promise is kept and left open, so the click counts as
                                     // running until a test calls SetResult on it.
                                     clicks_.emplace_back();
                                     return clicks_.back().GetFuture();
                                 }},
                .nextAd = [this](const std::string& placement) { return controller_->GetAdForPlacement(placement); },
                .passOver = [this](const std::string& placement) { controller_->AdvanceQueue(placement); },
                .assets = [this]() -> Talvex::Assets::IAssetsService* { return &assets_; },
                .behaviourOnClick = [this] { return behaviour_; }};
    }

    // Fetches the next advert's square and records its events. Fetching does not move the
    // rotation; that happens in the impression and passOver callbacks. A missing advert or another
    // type casts to null, which fails the test here and is returned to the caller.
    std::shared_ptr<EmbeddedSquare> Take() {
        auto square = std::dynamic_pointer_cast<EmbeddedSquare>(controller_->GetAdForPlacement(kPlacement));
        EXPECT_NE(square, nullptr);
        if (square) Watch(*square);
        return square;
    }
    void Watch(EmbeddedSquare& square) {
        // Subscriptions are stored for the whole test, since dropping one would end the recording.
        // Events of several squares in one test go into the same list in the order they were
        // raised.
        subs_.push_back(square.Shown.Subscribe([this] { events_.push_back("Shown"); }));
        subs_.push_back(square.ShowFailed.Subscribe([this] { events_.push_back("ShowFailed"); }));
        subs_.push_back(square.Clicked.Subscribe([this] { events_.push_back("Clicked"); }));
        subs_.push_back(square.Hidden.Subscribe([this] { events_.push_back("Hidden"); }));
    }
    EmbeddedSquare::HideHandler Handler() {
        // Stores the address to identify which square called back; the pointer does not keep the
        // square alive.
        return [this](EmbeddedSquare& square) { handled_.push_back(&square); };
    }
    // Takes the placement's square and shows it on the host.
    void ShowSquare() {
        square_ = Take();
        // A fatal assertion leaves just this helper, not the test that called it, so the test body
        // carries on after a failure here.
        ASSERT_NE(square_, nullptr);
        square_->Show(kTexture, host_, Handler());
    }
    int Count(const std::string& event) const {
        return static_cast<int>(std::count(events_.begin(), events_.end(), event));
    }
    // Asks the host itself, independently of what the square says, so tests can tell whether the
    // component is really there. Null when the host has no player.
    VideoPlayer* HostPlayer() const { return host_->GetComponent<VideoPlayer>(); }

    engine::GameObject* host_ = nullptr;
    // Declared before controller_, which holds its address, so it is destroyed after it.
    FakeCreativeDownloads downloads_;
    ScriptedAssetsService assets_;
    bool allowed_ = true;
    // Empty stands for a configuration without a tap behaviour; the tap test expects that to act
    // like ShowNextVideo.
    std::optional<Behaviour> behaviour_;
    std::unique_ptr<EmbeddedSquareController> controller_;
    std::shared_ptr<EmbeddedSquare> square_;
    std::vector<std::string> impressions_;
    std::vector<std::string> clicked_;
    std::vector<Talvex::Privacy::Promise<void>> clicks_;
    std::vector<std::string> events_;
    std::vector<EmbeddedSquare*> handled_;
    std::vector<engine::Subscription> subs_;
};

TEST_F(Squares, AGoodVideoIsReportedAtItsFirstPictureAndMovesOnToTheNextAdvertAtItsEnd) {
    REQUIRE_FFMPEG();
    const std::string one = GoodVideo("one.mp4"), two = GoodVideo("two.mp4");
    Adverts({{"one", one}, {"two", two}});
    ShowSquare();

    EXPECT_EQ(events_, std::vector<std::string>{"Shown"});
    EXPECT_TRUE(Logged("[CP] Show embedded square with promoted app id com.maker.one."));
    VideoPlayer* player = square_->videoPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player, HostPlayer());
    EXPECT_EQ(player->targetTexture, kTexture);
    EXPECT_EQ(player->url(), one) << "the cached local file";
    EXPECT_FALSE(player->isLooping());
    // No frame has run since Show, so no picture has been decoded: Shown is raised by the call
    // itself, the impression waits for something to see.
    EXPECT_TRUE(impressions_.empty()) << "nothing seen yet";

    ASSERT_TRUE(RunUntil([&] { return player->frame() != nullptr; }));
    // The player can have a picture before the square has reacted to it, so two more frames pass
    // before the impression is checked. They are far shorter than the half-second video, so the
    // second advert cannot have started.
    RunFor(2 * testing_support::kFrame);
    EXPECT_EQ(impressions_, std::vector<std::string>{"com.maker.one"});

    // A second impression needs the first video to end, the second to start and its first picture
    // to arrive, so this one wait covers the whole change of adverts.
    ASSERT_TRUE(RunUntil([&] { return impressions_.size() == 2; }));
    EXPECT_EQ(impressions_, (std::vector<std::string>{"com.maker.one", "com.maker.two"}));
    EXPECT_EQ(square_->assetUrl(), two);
    EXPECT_EQ(square_->currentlyDisplayedAdInfo().promotedAppId, "com.maker.two");
    EXPECT_EQ(square_->videoPlayer(), player) << "the same player plays the next advert";
    // Shown is raised again for the second advert, while Hidden and the handler stay silent
    // because the square itself remains on screen.
    EXPECT_EQ(Count("Shown"), 2);
    EXPECT_EQ(Count("Hidden"), 0);
    EXPECT_TRUE(handled_.empty());
    EXPECT_TRUE(assets_.deleted.empty());
}

TEST_F(Squares, WithNoAdvertReadyAtTheEndTheSquareHidesTellsItsHandlerAndRemovesItsPlayer) {
    REQUIRE_FFMPEG();
    Adverts({{"one", GoodVideo("one.mp4")}});
    ShowSquare();
    ASSERT_TRUE(RunUntil([&] { return impressions_.size() == 1; }));
    // Set after the impression, so the first advert has been shown and counted normally; the
    // refusal is met when the video ends and the square asks for the next one.
    allowed_ = false;  // the filter now refuses every advert

    ASSERT_TRUE(RunUntil([&] { return square_->isDestroyed(); }));
    EXPECT_EQ(handled_, std::vector<EmbeddedSquare*>{square_.get()});
    EXPECT_EQ(events_, (std::vector<std::string>{"Shown", "Hidden"}));
    EXPECT_EQ(square_->videoPlayer(), nullptr);
    // The square lets go of its player pointer at once, but the host's component is checked after
    // two frames, to give the world time to remove it.
    RunFor(2 * testing_support::kFrame);
    EXPECT_EQ(HostPlayer(), nullptr);
    EXPECT_EQ(impressions_.size(), 1u);
}

TEST_F(Squares, AVideoThatCannotBePlayedMovesOnOnceWithoutAnImpressionAndItsCachedCopyIsDeleted) {
    REQUIRE_FFMPEG();
    const std::string good = GoodVideo("good.mp4");
    Adverts({{"broken", CorruptVideo("broken.mp4")}, {"good", good}});
    ShowSquare();

    // The asset changing to the good file is the sign that the square has moved on, and it comes
    // before the good video's first picture. That is why the impression is awaited separately
    // below.
    ASSERT_TRUE(RunUntil([&] { return square_->assetUrl() == good; }));
    // The cached copy is named by its remote address, not by the local path the player was given.
    EXPECT_EQ(assets_.deleted, std::vector<std::string>{Remote("broken")});
    ASSERT_TRUE(RunUntil([&] { return !impressions_.empty(); }));
    EXPECT_EQ(impressions_, std::vector<std::string>{"com.maker.good"}) << "nobody saw the broken advert";
    EXPECT_FALSE(square_->isDestroyed());
    EXPECT_TRUE(handled_.empty());
    EXPECT_TRUE(LoggedContaining("could not play the video of com.maker.broken"));
}

// A failure may lead to one further advert and no more. With a single advert the next one is the
// same, so the square hides after one Shown; with two broken ones it shows the first, then the
// second, and hides instead of going round to the first again.
TEST_F(Squares, AFailedVideoWhoseNextAdvertIsTheSameOrFailsTooHidesTheSquare) {
    REQUIRE_FFMPEG();
    struct Case {
        const char* name;
        std::vector<std::string> apps;
    };
    for (const Case& c : {Case{"the only advert fails", {"broken"}}, Case{"the next fails too", {"first", "second"}}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::string, std::string>> adverts;
        for (const std::string& app : c.apps) adverts.emplace_back(app, CorruptVideo(app + ".mp4"));
        Adverts(adverts);
        // Both passes share the fixture, so leftovers of the first would spoil the counts of the
        // second.
        events_.clear();
        handled_.clear();
        assets_.deleted.clear();
        ShowSquare();

        ASSERT_TRUE(RunUntil([&] { return square_->isDestroyed(); }));
        EXPECT_EQ(handled_, std::vector<EmbeddedSquare*>{square_.get()});
        EXPECT_EQ(events_.back(), "Hidden");
        // One advert gives one Shown and two give two, so the number of apps is also the expected
        // number of attempts.
        EXPECT_EQ(Count("Shown"), static_cast<int>(c.apps.size())) << "moved on once at most";
        std::vector<std::string> remotes;
        for (const std::string& app : c.apps) remotes.push_back(Remote(app));
        EXPECT_EQ(assets_.deleted, remotes);
        EXPECT_TRUE(impressions_.empty());
        // Keeps the world running after the hide, to show that a late error from a player does not
        // hide the square a second time.
        RunFor(0.2);
        EXPECT_EQ(Count("Hidden"), 1);
    }
}

TEST_F(Squares, InManualModeTheVideoLoopsOrHidesAtItsEnd) {
    REQUIRE_FFMPEG();
    for (const bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "looping" : "hiding");
        const std::string one = GoodVideo("one.mp4");
        Adverts({{"one", one}, {"two", GoodVideo("two.mp4")}});
        events_.clear();
        handled_.clear();
        impressions_.clear();
        square_ = Take();
        // Both settings go in between taking the square and showing it, because Show already sets
        // the player's looping, as the check below sees. ShowSquare would leave no room for that.
        square_->AutoDisplayNextCreation = false;
        square_->LoopCreationInManualMode = loop;
        square_->Show(kTexture, host_, Handler());
        ASSERT_NE(square_->videoPlayer(), nullptr);
        EXPECT_EQ(square_->videoPlayer()->isLooping(), loop);

        if (loop) {
            // Two lengths of the half-second video are 1.0 seconds, so 1.2 lies in the third
            // round. The player's time has to keep counting across loops for this to be reached.
            ASSERT_TRUE(RunUntil([&] { return square_->videoPlayer()->time() > 1.2; }))
                << "plays on past two lengths of the video";
            EXPECT_TRUE(square_->videoPlayer()->isPlaying());
            EXPECT_EQ(square_->assetUrl(), one);
            EXPECT_FALSE(square_->isDestroyed());
            EXPECT_EQ(impressions_, std::vector<std::string>{"com.maker.one"}) << "one impression however often";
            // A looping square does not end by itself, so it is hidden by hand; after that both
            // passes must show one handler call and the same two events.
            square_->Hide();
        } else {
            ASSERT_TRUE(RunUntil([&] { return square_->isDestroyed(); }));
            EXPECT_EQ(square_->assetUrl(), one) << "no next advert in manual mode";
        }
        EXPECT_EQ(handled_.size(), 1u);
        EXPECT_EQ(events_, (std::vector<std::string>{"Shown", "Hidden"}));
    }
}

TEST_F(Squares, WithoutAutomaticImpressionsOnlyImpressReports) {
    REQUIRE_FFMPEG();
    Adverts({{"one", GoodVideo("one.mp4")}});
    square_ = Take();
    // Without this the first picture would report the impression by itself, as in the tests above.
    square_->AutoExecuteImpression = false;
    square_->AutoDisplayNextCreation = false;
    square_->Show(kTexture, host_, Handler());
    // The picture has to be there first, so that the empty list after it proves the setting and
    // not merely that nothing was seen yet.
    ASSERT_TRUE(RunUntil([&] { return square_->hasShownPicture(); }));
    RunFor(0.1);
    EXPECT_TRUE(impressions_.empty());
    // Reports within the call, with no frame needed in between.
    square_->Impress();
    EXPECT_EQ(impressions_, std::vector<std::string>{"com.maker.one"});
    square_->Hide();
    square_->Impress();
    EXPECT_EQ(impressions_.size(), 1u) << "a hidden square reports nothing";
}

// Each row gives the configured behaviour, the full list of events, whether the square ends hidden
// and which advert it holds afterwards. Clicked comes before the behaviour's own event:
// ShowNextVideo gives Shown, Clicked, Shown.
TEST_F(Squares, ATapDispatchesTheClickRaisesClickedAndFollowsTheConfiguredBehaviour) {
    REQUIRE_FFMPEG();
    struct Case {
        std::optional<Behaviour> behaviour;
        std::vector<std::string> events;
        bool hidden;
        const char* appAfter;
    };
    const Case cases[] = {
        {Behaviour::DoNothing, {"Shown", "Clicked"}, false, "com.maker.one"},
        {Behaviour::ShowNextVideo, {"Shown", "Clicked", "Shown"}, false, "com.maker.two"},
        {std::nullopt, {"Shown", "Clicked", "Shown"}, false, "com.maker.two"},
        {Behaviour::Hide, {"Shown", "Clicked", "Hidden"}, true, "com.maker.one"},
    };
    const std::string one = GoodVideo("one.mp4"), two = GoodVideo("two.mp4");
    for (const Case& c : cases) {
        // The trace prints the behaviour's number, or -1 for the row with no configured behaviour.
        SCOPED_TRACE(c.behaviour ? static_cast<int>(*c.behaviour) : -1);
        Adverts({{"one", one}, {"two", two}});
        behaviour_ = c.behaviour;
        events_.clear();
        handled_.clear();
        clicked_.clear();
        clicks_.clear();
        ShowSquare();
        // The impression moves the rotation on, so the next advert is the other one.
        ASSERT_TRUE(RunUntil([&] { return impressions_.size() == 1; }));
        // Cleared so that the wait for one impression in the next pass does not succeed on this
        // pass's entry.
        impressions_.clear();
        square_->Click();
        EXPECT_EQ(clicked_, std::vector<std::string>{"com.maker.one"});
        // No promise in clicks_ has been completed at this point, so neither Clicked nor the
        // behaviour waits for the dispatch.
        EXPECT_EQ(events_, c.events) << "Clicked at once, before the dispatch completes";
        EXPECT_EQ(square_->isDestroyed(), c.hidden);
        EXPECT_EQ(handled_.size(), c.hidden ? 1u : 0u);
        EXPECT_EQ(square_->currentlyDisplayedAdInfo().promotedAppId, c.appAfter);
        // A square left showing would go on playing into the next pass, where its callbacks would
        // reach the new controller and add to the shared lists.
        if (!square_->isDestroyed()) square_->Hide();
        RunFor(2 * testing_support::kFrame);
    }
}

TEST_F(Squares, TapsWhileTheClickDispatchRunsAreIgnored) {
    REQUIRE_FFMPEG();
    Adverts({{"one", GoodVideo("one.mp4")}});
    // With DoNothing the square stays on the same advert, so the second tap meets the same square
    // in the same state and only the running dispatch can hold it back.
    behaviour_ = Behaviour::DoNothing;
    ShowSquare();
    square_->Click();
    square_->Click();
    EXPECT_EQ(clicked_.size(), 1u) << "one dispatch for two quick taps";
    EXPECT_EQ(Count("Clicked"), 1);
    EXPECT_TRUE(square_->isClickRunning());

    // Completing the promise ends the dispatch, but the square is asked after two frames, by which
    // time its continuation has had a chance to run. Then a further tap is accepted and makes the
    // second dispatch.
    clicks_.back().SetResult();
    RunFor(2 * testing_support::kFrame);
    EXPECT_FALSE(square_->isClickRunning());
    square_->Click();
    EXPECT_EQ(clicked_.size(), 2u);
}

TEST_F(Squares, AnUnknownTapBehaviourIsReportedAsAnErrorDuringTheClick) {
    REQUIRE_FFMPEG();
    Adverts({{"one", GoodVideo("one.mp4")}});
    // The cast makes a value that matches none of the behaviours the tests use; the enumeration
    // accepts it at compile time, so it has to be caught when the tap is handled.
    behaviour_ = static_cast<Behaviour>(7);
    ShowSquare();
    const auto reported = Reported([&] { square_->Click(); });
    const bool logged = LoggedContaining("[CP] Exception during click.\nbehaviourOnClick");
    // Either route is accepted: the click may log the exception itself, or the error may come
    // through the reporting that Reported collects. In both cases the message has to name
    // behaviourOnClick.
    EXPECT_TRUE(logged || (reported.size() == 1 && reported[0].find("behaviourOnClick") != std::string::npos));
    // The event is raised before the behaviour is applied, so listeners still hear of the tap, and
    // the failure leaves the square on screen.
    EXPECT_EQ(Count("Clicked"), 1);
    EXPECT_FALSE(square_->isDestroyed());
}

TEST_F(Squares, MissingArgumentsAreReportedInOrderAndShowNothing) {
    // This file does not exist and needs no ffmpeg, because every Show below is turned down before
    // a player is made.
    Adverts({{"one", "/cache/one.mp4"}});
    struct Case {
        bool handler, host, texture;
        const char* named;
    };
    // Each row supplies one argument more than the last, which fixes the order of the checks: with
    // all three missing just the handler is named, then the host, then the texture.
    for (const Case& c : {Case{false, false, false, "hideElementDisplayingAdHandler"}, Case{true, false, false, "host"},
                          Case{true, true, false, "targetTexture"}}) {
        SCOPED_TRACE(c.named);
        auto square = Take();
        const auto reported = Reported([&] {
            square->Show(c.texture ? kTexture : "", c.host ? host_ : nullptr,
                         c.handler ? Handler() : EmbeddedSquare::HideHandler{});
        });
        ASSERT_EQ(reported.size(), 1u);
        // The quotes are part of the search, so the word "host" elsewhere in a message does not
        // pass for the argument's name.
        EXPECT_NE(reported[0].find(std::string("'") + c.named + "'"), std::string::npos) << reported[0];
        EXPECT_EQ(square->videoPlayer(), nullptr);
        EXPECT_EQ(HostPlayer(), nullptr);
        // A refused call does not use the square up, and raises none of its events, as the check
        // after the loop confirms.
        EXPECT_FALSE(square->isDestroyed());
    }
    EXPECT_TRUE(events_.empty());
}

TEST_F(Squares, AHiddenSquareIsSpentAndAPlainShowIsNotSupported) {
    Adverts({{"one", "/cache/one.mp4"}});
    auto square = Take();
    const auto plain = Reported([&] { square->Show(); });
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_NE(plain[0].find("target texture and a host object"), std::string::npos);
    EXPECT_TRUE(events_.empty());

    square->Show(kTexture, host_, Handler());
    square->Hide();
    EXPECT_EQ(handled_.size(), 1u);
    // Drops the Shown and Hidden of the valid use, so the counts at the end concern the calls on
    // the spent square alone.
    events_.clear();
    // Comparing whole lists demands exactly one error per call, with this very text.
    const std::vector<std::string> disposed{AdObjectCore::kDisposedMessage};
    EXPECT_EQ(Reported([&] { square->Show(kTexture, host_, Handler()); }), disposed);
    EXPECT_EQ(Reported([&] { square->Next(); }), disposed);
    EXPECT_EQ(Reported([&] { square->Hide(); }), disposed);
    EXPECT_EQ(Reported([&] { square->Destroy(); }), disposed);
    // Made outside Reported, because a tap on a hidden square is ignored quietly instead of being
    // an error.
    square->Click();
    EXPECT_TRUE(clicked_.empty()) << "no dispatch for a hidden square";
    EXPECT_EQ(handled_.size(), 1u);
    // A Show or Next that is reported without being raised still tells its listeners.
    if (!Talvex::Exceptions::ThrowExceptions()) {
        // Two, one from Show and one from Next; Hide and Destroy add none. When errors are thrown
        // the count is not checked.
        EXPECT_EQ(Count("ShowFailed"), 2);
    }
    EXPECT_EQ(Count("Hidden"), 0) << "Hidden's listeners were dropped";
}

TEST_F(Squares, AShowFromAnotherThreadStartsOnTheMainThreadOnTheNextFrame) {
    REQUIRE_FFMPEG();
    const std::string one = GoodVideo("one.mp4");
    Adverts({{"one", one}});
    auto square = Take();
    // Joining at once means Show has returned, and this thread has run no frame meanwhile, so the
    // null player below shows that the work was put off.
    std::thread([&] { square->Show(kTexture, host_, Handler()); }).join();
    EXPECT_EQ(square->videoPlayer(), nullptr) << "not on the calling thread";
    RunFor(testing_support::kFrame);
    ASSERT_NE(square->videoPlayer(), nullptr);
    EXPECT_EQ(square->videoPlayer()->url(), one);
    EXPECT_EQ(events_, std::vector<std::string>{"Shown"});
    square->Hide();
}

TEST_F(Squares, TheControllerBuildsASquareFromTheNextAdvertWithItsDownloadedVideo) {
    // Built without the square's services and with an empty filter, which shows that neither is
    // needed to hand out a square.
    controller_ = std::make_unique<EmbeddedSquareController>(ControllerContext{
        .queue = {.canShowAd = {}, .downloads = &downloads_}, .adsDownloadedInAdvance = [] { return 1; }});
    EXPECT_EQ(controller_->GetAdForPlacement(kPlacement), nullptr) << "not available yet";
    controller_->SetWaterfallsData({{.internalId = "com.maker.one",
                                     .targetPlacement = kPlacement,
                                     .contentAssetsUrl = {{"video", Remote("one")}},
                                     .displayName = "One"}});
    EXPECT_EQ(controller_->GetAdForPlacement(kPlacement), nullptr) << "the video is not downloaded yet";
    downloads_.Complete(Remote("one"), "/cache/one.mp4");

    auto square = std::dynamic_pointer_cast<EmbeddedSquare>(controller_->GetAdForPlacement(kPlacement));
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->assetUrl(), "/cache/one.mp4");
    EXPECT_EQ(square->remoteAssetUrl(), Remote("one"));
    EXPECT_TRUE(square->isVideo());
    EXPECT_EQ(square->currentlyDisplayedAdInfo().placementIdentifier, kPlacement);
    EXPECT_EQ(square->currentlyDisplayedAdInfo().promotedAppId, "com.maker.one");
    // The first square is still held, so a differing address proves that a second object was made
    // for the same advert.
    EXPECT_NE(controller_->GetAdForPlacement(kPlacement), square) << "a new object each time";
    EXPECT_EQ(controller_->GetAdForPlacement("elsewhere"), nullptr);

    EXPECT_EQ(ConvertTypeToAdUnit<EmbeddedSquare>(), AdUnit::EmbeddedSquare);
    // The created controller is a temporary that lives to the end of this statement, long enough
    // for the cast to look at its type.
    EXPECT_NE(dynamic_cast<EmbeddedSquareController*>(CreateAdUnitController(AdUnit::EmbeddedSquare, {}).get()),
              nullptr);
}

}  // namespace
}  // namespace crosspromo_test

namespace crosspromo_test {
namespace {

using namespace Talvex::CrossPromo;

// Hands the controllers to the test, which gives them their lists.
class HandingSource final : public IWaterfallsSource {
public:
    // Keeps the function by which the service finds a controller for an ad unit, so the test can
    // set the lists itself; Deinitialize lets go of it.
    void Initialize(GetAdControllerFunc getAdController) override { lookup = std::move(getAdController); }
    void Deinitialize() override { lookup = nullptr; }
    Talvex::Privacy::Future<std::shared_ptr<const IAdSignature>> GetSkAdNetworkSignatureAsync(const std::string&,
                                                                                              AdUnit,
                                                                                              std::uint16_t) override {
        return {};
    }
    GetAdControllerFunc lookup;
};

// Takes every impression and click, recording the advert's app.
class RecordingTarget final : public IImpressionTarget, public IClickTarget {
public:
    // Holds a reference to the fixture's list, so that list must outlive the target. TearDown
    // releases the service while the list still exists.
    explicit RecordingTarget(std::vector<std::string>& calls) : calls_(calls) {}
    std::int32_t Priority() const override { return 1; }
    void Initialize() override {}
    void Deinitialize() override {}
    AsyncBool ExecuteImpression(AdUnit unit, const DisplayedAdInfo& info) override {
        // An entry reads like "impression EmbeddedSquare com.maker.one", with kind, unit and app
        // in one string, so a single comparison checks them together.
        calls_.push_back("impression " + std::string(AdUnitName(unit)) + " " + info.promotedAppId);
        return AsyncBool::FromResult(true);
    }
    AsyncBool ExecuteClick(AdUnit unit, const DisplayedAdInfo& info) override {
        calls_.push_back("click " + std::string(AdUnitName(unit)) + " " + info.promotedAppId);
        // Already completed, so the service has nothing to wait for, unlike the open promises of
        // the Squares fixture.
        return AsyncBool::FromResult(true);
    }

private:
    std::vector<std::string>& calls_;
};

// The scripted assets service as a host service.
class HostAssets final : public ScriptedAssetsService, public Talvex::ICoreServiceBase {
public:
    bool IsInitialized() const override { return true; }
    void Initialize() override {}
    void Deinitialize() override {}
};

// Runs the real CrossPromoService with replaced parts, so the callbacks that Squares supplies by
// hand come from the service here.
class SquaresOfTheService : public CrossPromoFixture {
protected:
    void TearDown() override {
        // The service may still be null if a test stopped before creating it; otherwise it is shut
        // down before its last reference here is dropped.
        if (service_) service_->Deinitialize();
        service_.reset();
        CrossPromoFixture::TearDown();
    }

    std::vector<std::string> calls_;
    std::shared_ptr<FakeCreativeDownloads> downloads_ = std::make_shared<FakeCreativeDownloads>();
    std::shared_ptr<HostAssets> assets_ = std::make_shared<HostAssets>();
    std::shared_ptr<CrossPromoService> service_;
};

TEST_F(SquaresOfTheService, ASquareOfTheServiceReportsThroughItsTargetsAndReadsItsTapBehaviourFromTheNode) {
    REQUIRE_FFMPEG();
    const auto video = dir_.path() / "one.mp4";
    const auto broken = dir_.path() / "broken.mp4";
    ASSERT_TRUE(media_test::MakeTestVideo(video, 0.5));
    std::ofstream(broken) << "not a video";
    // Written before the service is initialised, so the setting is there to be read. The value 2
    // is Hide, which the tap at the end confirms.
    WriteNode("CrossPromo",
              {{"waterfallsSource", "Handing"}, {"embeddedSquareConfiguration", {{"behaviourOnClick", 2}}}});
    // Registered under the interface, so the service can find it when a cached video has to be
    // deleted, and the test reads the result from the same object.
    core_->services().Register<HostAssets, Talvex::Assets::IAssetsService>(assets_);
    HandingSource* source = nullptr;
    CrossPromoParts parts;
    parts.downloads = downloads_;
    parts.createWaterfallsSource = [&](const std::string&) -> std::unique_ptr<IWaterfallsSource> {
        auto made = std::make_unique<HandingSource>();
        // The service takes ownership of the source; the test keeps a plain pointer to reach its
        // lookup, valid while the service keeps the source.
        source = made.get();
        return made;
    };
    auto target = std::make_shared<RecordingTarget>(calls_);
    // The same target serves impressions and clicks, so calls_ holds both kinds in the order they
    // happened.
    parts.createImpressionTargets = [target] { return std::vector<std::shared_ptr<IImpressionTarget>>{target}; };
    parts.createClickTargets = [target] { return std::vector<std::shared_ptr<IClickTarget>>{target}; };
    service_ = core_->services().Register<CrossPromoService>(std::make_shared<CrossPromoService>(std::move(parts)));
    service_->Initialize();
    ASSERT_NE(source, nullptr);
    IAdUnitController* squares = source->lookup(AdUnit::EmbeddedSquare);
    ASSERT_NE(squares, nullptr);
    // The broken advert stands first, so the square must get past it before anything can be
    // reported.
    squares->SetWaterfallsData({{.internalId = "com.maker.broken",
                                 .targetPlacement = "default",
                                 .contentAssetsUrl = {{"video", "https://cdn/broken.mp4"}}},
                                {.internalId = "com.maker.one",
                                 .targetPlacement = "default",
                                 .contentAssetsUrl = {{"video", "https://cdn/one.mp4"}}}});
    downloads_->Complete("https://cdn/broken.mp4", broken.string());
    downloads_->Complete("https://cdn/one.mp4", video.string());

    ASSERT_TRUE(service_->IsAdAvailable<EmbeddedSquare>("default"));
    std::shared_ptr<EmbeddedSquare> square = service_->GetAd<EmbeddedSquare>("default");
    ASSERT_NE(square, nullptr);
    engine::GameObject* host = world_->CreateObject("host");
    int handled = 0;
    square->Show(kTexture, host, [&](EmbeddedSquare&) { ++handled; });

    // The broken video goes (its cached copy with it); the next one is seen and reported.
    ASSERT_TRUE(RunUntil([&] { return !calls_.empty(); }));
    // The first entry already belongs to com.maker.one, so the broken advert left no impression.
    EXPECT_EQ(calls_, std::vector<std::string>{"impression EmbeddedSquare com.maker.one"});
    EXPECT_EQ(assets_->deleted, std::vector<std::string>{"https://cdn/broken.mp4"});

    square->Click();
    EXPECT_EQ(calls_.back(), "click EmbeddedSquare com.maker.one");
    // Checked straight after the tap with no frame in between: the hide, and the handler call
    // counted below, happen within Click.
    EXPECT_TRUE(square->isDestroyed()) << "the node says Hide";
    EXPECT_EQ(handled, 1);
}

}  // namespace
}  // namespace crosspromo_test
