/*
 * Builds a small game scene in a World, sets the process-wide state a run depends on, steps time
 * frame by frame and checks what the player would see. The first group drives the UI manager, the
 * truck and the player directly: lives, timer, falling, win and fail screens, hints. The second
 * adds a camera and an intro object and follows the lead-in until play starts. A test resets the
 * process state, stores a level if it needs one, builds, changes component fields, and only then
 * runs the first frame, because start-up reads those values. Tests that loop over cases give each
 * case a World and scene of its own.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/graphics/Camera.h"
#include "game/level/StartGameOnEnable.h"
#include "game/vehicle/UiReverseFTUE.h"
#include "game/world/CameraFollow.h"
#include "tests/game/level/GameTestScene.h"

using namespace engine;
using game::LevelFailState;
using game::PlayerReferences;
using game::TruckEvents;
using game::UIManager;
using testing_support::LogCapture;
using testing_support::StepFrames;
using testing_support::StepSeconds;

namespace {

// The scene is built on the world, so the world is declared first and destroyed last. SetUp runs
// after both are constructed but before a test builds anything, so the reset cannot undo what a
// test sets.
struct FlowFixture : ::testing::Test {
    World world;
    game_test::GameTestScene scene{world};
    void SetUp() override { game_test::ResetProcessState(); }
    // The countdown needs both steps: being in play alone leaves the timer standing, as the timer
    // test shows with its five idle seconds.
    void StartPlay() {
        TruckEvents::InPlay = true;
        UIManager::onWheelPressed.Raise();
    }
};

TEST_F(FlowFixture, HeartsEmptyLeftToRightAndTheThirdHitEndsTheRun) {
    scene.BuildAll();
    world.Step(1.0 / 60);
    scene.ui->StartGame(true);
    TruckEvents::InPlay = true;
    for (int hit = 0; hit < 2; ++hit) {
        scene.truck->LoseHealth();
        for (int i = 0; i < 3; ++i) {
            // Hearts go from index 0 upwards. After the first hit (hit = 0) hearts 1 and 2 are
            // left and icon 0 is empty; after the second only heart 2 is left.
            EXPECT_EQ(scene.HeartShown(i), i > hit) << "hit " << hit << " heart " << i;
            EXPECT_EQ(scene.EmptyShown(i), i <= hit) << "hit " << hit << " heart " << i;
        }
        EXPECT_FALSE(scene.FailShown());
    }
    scene.truck->LoseHealth();
    // The end of the run resets the icons to full and shows the fail screen at once.
    EXPECT_TRUE(scene.FailShown());
    EXPECT_EQ(scene.failText->text, "You Ran out of Lives!");
    EXPECT_FALSE(TruckEvents::InPlay);
    EXPECT_TRUE(scene.truck->gameFinish);
    const auto& events = Zentari::HyperCasual::AnalyticsManager::RecordedEvents();
    // Stops the test here when nothing was recorded, since back() on an empty list is undefined.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().parameters.at("State_"), "Failed");
    EXPECT_EQ(events.back().parameters.at("FailState_"), "NoLives");

    // Between this run and the next start every heart is full and no empty icon is left.
    for (const char* moment : {"after the end", "after the next start"}) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(scene.HeartShown(i)) << moment << ", heart " << i;
            EXPECT_FALSE(scene.EmptyShown(i)) << moment << ", heart " << i;
        }
        // Standing at the foot of the loop, this call separates the two rounds: the first looks at
        // the icons as the run's end left them, the second after a new start. It runs once more
        // before the heart index is read.
        scene.ui->StartGame(true);
    }
    EXPECT_EQ(scene.ui->currentUIHeartIndex, 0);
}

TEST_F(FlowFixture, LoseHealthPastTheIconsIsLoggedNotUndefined) {
    scene.BuildUi();
    world.Step(1.0 / 60);
    // The UI manager is called directly, without a truck to end the run, so the index really
    // reaches 3, one past the last icon. The fourth call has no icon left to empty and must leave
    // the index alone.
    for (int i = 0; i < 3; ++i) scene.ui->LoseHealth();
    LogCapture log;
    scene.ui->LoseHealth();
    EXPECT_TRUE(log.Contains("LoseHealth past the heart icons"));
    EXPECT_EQ(scene.ui->currentUIHeartIndex, 3);
}

TEST_F(FlowFixture, LevelCompleteScreenAppearsThreeSecondsAfterTheWin) {
    scene.BuildAll();
    world.Step(1.0 / 60);
    scene.ui->LevelComplete();
    // 2.9 s and then 3.1 s in total lie on either side of the three-second delay, with enough room
    // for frame rounding.
    StepSeconds(world, 2.9);
    EXPECT_FALSE(scene.CompleteShown());
    StepSeconds(world, 0.2);
    EXPECT_TRUE(scene.CompleteShown());
    EXPECT_EQ(scene.Vibrations(HapticPattern::Default), 1u);
}

TEST_F(FlowFixture, MissingLevelCompleteScreenIsAnError) {
    scene.BuildUi();
    // The screen is gone before the first frame, so nothing from it is left to be found when the
    // win is reported.
    world.Destroy(&scene.complete->gameObject());
    world.Step(1.0 / 60);
    LogCapture log;
    scene.ui->LevelComplete();
    EXPECT_TRUE(log.Contains("UILevelComplete screen not found"));
}

TEST_F(FlowFixture, TimerOnlyFromTheThirdLevelAndFromTheFirstWheelTouch) {
    struct Case {
        int stored;
        bool expectTimer;
    };
    // The stored index counts from zero, so 2 is the third level and the first with a time limit.
    for (Case c : {Case{0, false}, Case{1, false}, Case{2, true}}) {
        World w;
        // The reset comes before the level is stored, because it also clears the settings. It is
        // needed in each round, as the fixture's own reset runs only once per test.
        game_test::ResetProcessState();
        Settings::Get().SetInt("Level", c.stored);
        game_test::GameTestScene s(w);
        s.BuildAll();
        w.Step(1.0 / 60);
        // A GameTimer of -1 stands for no limit; a timed level starts with 120 seconds.
        EXPECT_EQ(s.player->GameTimer, c.expectTimer ? 120.0f : -1.0f) << c.stored;
        TruckEvents::InPlay = true;
        StepSeconds(w, 5);
        EXPECT_EQ(s.player->GameTimer, c.expectTimer ? 120.0f : -1.0f) << "no countdown before the wheel";
        UIManager::onWheelPressed.Raise();
        // Counted from the wheel press, 119 s leaves about one second on the clock; two more
        // seconds make 121 and pass the limit of 120.
        StepSeconds(w, 119);
        EXPECT_FALSE(s.FailShown()) << c.stored;
        StepSeconds(w, 2);
        EXPECT_EQ(s.FailShown(), c.expectTimer) << c.stored;
        if (c.expectTimer) {
            EXPECT_EQ(s.failText->text, "You Ran out of Time!");
            EXPECT_TRUE(s.player->timeOut);
        }
    }
}

TEST_F(FlowFixture, MinusOneNeverTimesOutAnyOtherNegativeDoesOnce) {
    Settings::Get().SetInt("Level", 5);
    scene.BuildAll();
    world.Step(1.0 / 60);
    StartPlay();
    // Exactly -1 is the mark for an untimed level, so it must neither count down nor run out, even
    // on a level that started with a limit.
    scene.player->GameTimer = -1;
    StepSeconds(world, 3);
    EXPECT_FALSE(scene.FailShown());
    EXPECT_EQ(scene.player->GameTimer, -1.0f);

    // A countdown that steps below zero can land on any negative value, so everything but the mark
    // itself has to count as expired.
    scene.player->GameTimer = -1.5f;
    world.Step(1.0 / 60);
    EXPECT_TRUE(scene.FailShown());
    const size_t fails = Zentari::HyperCasual::AnalyticsManager::RecordedEvents().size();
    TruckEvents::InPlay = true;  // even if play went on, the time-out is shown once
    StepSeconds(world, 1);
    // A second time-out would report another event and so raise the count.
    EXPECT_EQ(Zentari::HyperCasual::AnalyticsManager::RecordedEvents().size(), fails);
}

TEST_F(FlowFixture, FallingBelowMinusFifteenFailsOnce) {
    scene.BuildAll();
    world.Step(1.0 / 60);
    TruckEvents::InPlay = true;
    scene.vehicleRoot->transform().SetPosition({0, -14.9f, 0});
    world.Step(1.0 / 60);
    EXPECT_FALSE(scene.FailShown());
    // The limit itself already counts as fallen: -15.0 fails, while -14.9 one frame earlier did
    // not.
    scene.vehicleRoot->transform().SetPosition({0, -15.0f, 0});
    world.Step(1.0 / 60);
    EXPECT_TRUE(scene.FailShown());
    EXPECT_EQ(scene.failText->text, "Wasted!");
    EXPECT_TRUE(scene.player->failed);
    // The vehicle is frozen: its bodies are kinematic with drag 10.
    EXPECT_TRUE(scene.body->isKinematic);
    EXPECT_FLOAT_EQ(scene.body->drag, 10.0f);
}

TEST_F(FlowFixture, StartGameOnEnableStartsTheRun) {
    scene.BuildUi();
    world.Step(1.0 / 60);
    // The panel is still inactive here, so adding the component must not start anything yet.
    // Activating the panel starts the run within the call, with no frame in between.
    scene.refs->gamePlayPanel->AddComponent<game::StartGameOnEnable>();
    EXPECT_FALSE(TruckEvents::InPlay);
    scene.refs->gamePlayPanel->SetActive(true);
    EXPECT_TRUE(TruckEvents::InPlay);
}

TEST_F(FlowFixture, TutorialShowsUntilTheWheelHasBeenUsed) {
    scene.BuildUi();
    world.Step(1.0 / 60);
    scene.tutorial->ShowTutorial();
    EXPECT_TRUE(scene.tutorial->panel->activeSelf());
    // The panel is hidden first, so the last check passes only if ShowTutorial itself declines to
    // open it once FirstPlay is stored as 1.
    scene.tutorial->HideTutorial();
    Settings::Get().SetInt("FirstPlay", 1);
    scene.tutorial->ShowTutorial();
    EXPECT_FALSE(scene.tutorial->panel->activeSelf());
}

TEST_F(FlowFixture, HintsHideWhenTheRunEnds) {
    struct Case {
        const char* ending;
        std::function<void(game_test::GameTestScene&)> end;
    };
    // Every ending goes through the truck: one win and three fail states. A new way to end a run
    // needs a row here.
    const Case cases[] = {
        {"win", [](game_test::GameTestScene& s) { s.truck->LevelComplete(nullptr); }},
        {"no lives", [](game_test::GameTestScene& s) { s.truck->ShowLevelFail(LevelFailState::NoLives); }},
        {"no time", [](game_test::GameTestScene& s) { s.truck->ShowLevelFail(LevelFailState::NoTime); }},
        {"fell off", [](game_test::GameTestScene& s) { s.truck->ShowLevelFail(LevelFailState::FellOffMap); }},
    };
    for (const Case& c : cases) {
        World w;
        game_test::ResetProcessState();
        // Set by hand because no LevelManager is created in this scene, and after the reset so
        // that it is not overwritten.
        game::LevelManager::currentLevel = game::UiReverseFTUE::kHintLevel;
        game_test::GameTestScene s(w);
        s.BuildAll();
        // The hint lies under the gameplay panel, so it can be hidden by its parent as well as by
        // its own flag.
        GameObject* hintHolder = game_test::UiObject(w, "Reverse Hint", s.refs->gamePlayPanel.get());
        GameObject* hintPanel = game_test::UiObject(w, "Panel", hintHolder, false);
        hintHolder->AddComponent<game::UiReverseFTUE>()->panel = hintPanel;
        w.Step(1.0 / 60);
        s.ui->StartGame(true);
        TruckEvents::InPlay = true;
        s.tutorial->ShowTutorial();
        s.warning->ShowWarning();
        // If the hints were not up at this point, the checks after the ending would pass without
        // proving anything.
        ASSERT_TRUE(hintPanel->activeSelf() && s.tutorial->panel->activeSelf()) << c.ending;

        c.end(s);
        EXPECT_FALSE(s.tutorial->panel->activeSelf()) << c.ending;
        // The panel's own flag is checked, not its visibility. A hint that was merely covered by
        // its hidden parent would come back with the gameplay panel on a revive.
        EXPECT_FALSE(hintPanel->activeSelf()) << c.ending;
        EXPECT_FALSE(s.warning->panel->activeSelf()) << c.ending;
        // A revive shows the gameplay panel again; the hints stay away.
        s.ui->StartGame(true);
        StepFrames(w, 2);
        EXPECT_FALSE(hintPanel->activeInHierarchy()) << c.ending;
        EXPECT_FALSE(s.tutorial->panel->activeInHierarchy()) << c.ending;
    }
}

TEST_F(FlowFixture, MissingSteeringWheelPictureIsAnError) {
    scene.BuildUi();
    scene.BuildVehicle();
    // Cleared before the first frame, with the log capture already in place, because the complaint
    // is made while that frame runs.
    scene.player->steeringWheel = {};
    LogCapture log;
    world.Step(1.0 / 60);
    EXPECT_TRUE(log.Contains("steering wheel picture is missing"));
}

// --- the intro

struct IntroFixture : FlowFixture {
    // Both pointers are filled by Build and stay null in a test that sets up a World of its own.
    game::LevelStartManager* intro = nullptr;
    GameObject* camera = nullptr;
    // No frame is run here, so a test can still set the intro's fields before it starts. The
    // camera begins at 70 degrees, wider than the 60 it is later narrowed to.
    void Build() {
        scene.BuildAll();
        camera = world.CreateObject("Main Camera");
        camera->AddComponent<Camera>()->fieldOfView = 70;
        camera->AddComponent<game::CameraFollow>();
        intro = world.CreateObject("Intro")->AddComponent<game::LevelStartManager>();
    }
};

TEST_F(IntroFixture, FixedCameraStartBeginsAtOnceAndStartsPlayAfterTheWait) {
    Build();
    GameObject* start = world.CreateObject("CamStart");
    start->transform().SetPosition({5, 20, -10});
    intro->cameraStartPosition = start;
    intro->isReverseLevel = true;
    int started = 0;
    auto sub = UIManager::onGameStarted.Subscribe([&] { ++started; });
    world.Step(1.0 / 60);
    EXPECT_TRUE(game::LevelStartManager::isCurrentLevelReverse);
    // With no ship to wait for, the intro counts as arrived in its first frame.
    EXPECT_TRUE(intro->hasReached);
    EXPECT_FALSE(scene.controller->canControl);
    // Play is due 0.3 + 4 = 4.3 s after the intro begins. This stops at 4.2 s, and the next 0.2 s
    // carries it to 4.4 s.
    StepSeconds(world, 0.3 + 4 - 0.1);
    EXPECT_EQ(started, 0);
    EXPECT_FALSE(scene.refs->gamePlayPanel->activeSelf());
    StepSeconds(world, 0.2);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(scene.refs->gamePlayPanel->activeSelf());
    EXPECT_TRUE(scene.controller->canControl);
    EXPECT_FLOAT_EQ(game::CameraFollow::instance->speed, 2.0f);
    EXPECT_EQ(game::CameraFollow::instance->offset, glm::vec3(0, 13.5f, 22.4f));
    EXPECT_LE(camera->GetComponent<Camera>()->fieldOfView, 60.0f);
    // Another five seconds would show up a start that repeats.
    StepSeconds(world, 5);
    EXPECT_EQ(started, 1);
}

TEST_F(IntroFixture, PlayStartsOncePerRunWhetherOrNotTheStartAreaWasTapped) {
    for (const bool tapDuringIntro : {false, true}) {
        World w;
        game_test::ResetProcessState();
        game_test::GameTestScene s(w);
        s.BuildAll();
        w.CreateObject("Main Camera")->AddComponent<game::CameraFollow>();
        auto* start = w.CreateObject("Intro")->AddComponent<game::LevelStartManager>();
        start->cameraStartPosition = w.CreateObject("CamStart");
        int started = 0;
        auto sub = UIManager::onGameStarted.Subscribe([&] { ++started; });
        // 0.2 s is well inside the intro, so a tap now starts play early. The intro still runs to
        // its end afterwards and must not raise a second start.
        StepSeconds(w, 0.2);
        if (tapDuringIntro) s.ui->PlayGame();
        EXPECT_EQ(started, tapDuringIntro ? 1 : 0);
        StepSeconds(w, 0.3 + 4 + 0.1);  // past the intro's end
        EXPECT_EQ(started, 1) << "tapped during the intro: " << tapDuringIntro;
        EXPECT_FALSE(s.refs->levelStartPanel->activeSelf()) << "the start area goes once play starts";
        EXPECT_TRUE(s.refs->gamePlayPanel->activeSelf());

        // The run ends; a revive starts play again.
        s.ui->StartGame(false);
        // Each run may raise the start once, so ending this one and starting again brings the
        // count to exactly 2 in both cases.
        s.ui->StartGame(true);
        EXPECT_EQ(started, 2) << "tapped during the intro: " << tapDuringIntro;
    }
}

TEST_F(IntroFixture, MoverDrivesToItsStopAndTheSequenceBeginsWithinAllowedDistance) {
    Build();
    GameObject* ship = world.CreateObject("Ship");
    GameObject* stop = world.CreateObject("Stop");
    stop->transform().SetPosition({0, 0, 100});
    intro->ship = ship;
    intro->shipStopPosition = stop;
    StepSeconds(world, 4.0);  // 80 units at 20 units/s: 20 short of the stop
    EXPECT_FALSE(intro->hasReached);
    EXPECT_NEAR(ship->transform().position().z, 80.0f, 0.5f);
    // At 20 units/s, 4.6 s would carry the ship to 92, but it halts near 90, which it reaches at
    // about 4.5 s. Arrival therefore means within 10 units of the stop at 100, not on it.
    StepSeconds(world, 0.6);
    EXPECT_TRUE(intro->hasReached);
    const float haltedAt = ship->transform().position().z;
    EXPECT_NEAR(haltedAt, 90.0f, 0.5f);
    StepSeconds(world, 2);
    // Compared exactly, since a halted ship must not creep at all.
    EXPECT_EQ(ship->transform().position().z, haltedAt);
}

TEST(IntroMaths, FieldOfViewNarrowsInShrinkingSteps) {
    using game::LevelStartManager;
    // A view already at or below the target comes back unchanged; the function never widens.
    EXPECT_FLOAT_EQ(LevelStartManager::NarrowFieldOfView(60, 60), 60);
    EXPECT_FLOAT_EQ(LevelStartManager::NarrowFieldOfView(50, 60), 50);
    const float fromSeventy = LevelStartManager::NarrowFieldOfView(70, 60);
    EXPECT_LE(fromSeventy, 60.0f);
    // The last step may overshoot the target, here by less than 0.4 degrees.
    EXPECT_GT(fromSeventy, 59.6f);
    // At most about 45 degrees in all: a wide start is not narrowed to the target.
    EXPECT_NEAR(LevelStartManager::NarrowFieldOfView(120, 60), 120 - 45.15f, 0.05f);
}

TEST_F(IntroFixture, BonusLevelHasNoTimeLimit) {
    // By its index alone this level would get the 120 seconds; the bonus flag has to win over
    // that.
    Settings::Get().SetInt("Level", 9);
    Build();
    intro->isBonusLevel = true;
    StepFrames(world, 2);
    EXPECT_EQ(scene.player->GameTimer, -1.0f);
}

}  // namespace
