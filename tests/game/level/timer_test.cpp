/*
 * Checks the in-game timer display frame by frame: the text it writes, the level caption with the
 * slide of its holder, the fade-in of the countdown, and the tutorial prompt. TimerScene wires a
 * GameTimerUI into the small game scene for a stored level, and the tests then step the world and
 * set the play state by hand. The stored level decides what happens: 0 and 1 leave the display
 * idle, 2 brings caption, countdown and prompt, and 3 has the caption without the prompt.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "game/level/GameTimerUI.h"
#include "tests/game/level/GameTestScene.h"

using namespace engine;
using game::GameTimerUI;
using game::TruckEvents;
using game::UIManager;
using testing_support::kFrame;
using testing_support::StepSeconds;

namespace {

// The seconds are not split into minutes, so 120 stays "120s". A value just below zero such as
// -0.3 still rounds to "00s", while -1 and -7 give the symbol for a run without a limit.
TEST(TimerText, SecondsRoundHalvesToEvenWithTwoDigits) {
    const std::pair<float, const char*> cases[] = {
        {4.5f, "04s"}, {5.5f, "06s"}, {7, "07s"},     {120, "120s"},        {59.5f, "60s"},       {60.5f, "60s"},
        {9.6f, "10s"}, {0.4f, "00s"}, {-0.3f, "00s"}, {-1, "\xE2\x88\x9E"}, {-7, "\xE2\x88\x9E"},
    };
    for (auto [seconds, expected] : cases) EXPECT_EQ(GameTimerUI::FormatTime(seconds), expected) << seconds;
}

// The game test scene with the timer display: its holder 600 canvas units right of the start point.
struct TimerScene {
    static constexpr glm::vec2 kHome{600, 0};

    World world;
    game_test::GameTestScene scene{world};
    GameTimerUI* timer = nullptr;
    ui::RectTransform* holder = nullptr;
    ui::CanvasGroup* caption = nullptr;
    ui::CanvasGroup* clock = nullptr;
    GameObject* prompt = nullptr;

    // Stores the level before the scene is built and fills in the timer's fields after adding it,
    // so no step may come in between: the first frame must find the level and the references in
    // place. The prompt starts inactive, and both groups start at alpha 0, so whatever becomes
    // visible was shown by the timer.
    void Build(int storedLevel) {
        game_test::ResetProcessState();
        Settings::Get().SetInt("Level", storedLevel);
        scene.BuildAll();
        GameObject* start = game_test::UiObject(world, "Timer Start", scene.canvas);
        GameObject* holderObject = game_test::UiObject(world, "Timer", scene.canvas);
        holder = holderObject->GetComponent<ui::RectTransform>();
        holder->anchoredPosition = TimerScene::kHome;
        GameObject* captionObject = game_test::UiObject(world, "Caption", holderObject);
        caption = captionObject->AddComponent<ui::CanvasGroup>();
        caption->alpha = 0;
        captionObject->AddComponent<ui::Text>();
        prompt = game_test::UiObject(world, "Prompt", scene.canvas, false);
        GameObject* clockObject = game_test::UiObject(world, "Clock", holderObject);
        clock = clockObject->AddComponent<ui::CanvasGroup>();
        clock->alpha = 0;
        timer = clockObject->AddComponent<GameTimerUI>();
        timer->timerText = game_test::UiObject(world, "Time", clockObject)->AddComponent<ui::Text>();
        timer->text = captionObject->GetComponent<ui::Text>();
        timer->textGroup = caption;
        timer->targetStart = start->GetComponent<ui::RectTransform>();
        timer->tutorialPrompt = prompt;
    }
    std::string CaptionText() const { return timer->text->text; }
    std::string TimeText() const { return timer->timerText->text; }
    // Sets the play state and raises the wheel event, which together start the countdown. The
    // prompt tests set InPlay alone, since the prompt's delay does not wait for the wheel.
    void StartPlay() {
        TruckEvents::InPlay = true;
        UIManager::onWheelPressed.Raise();
    }
};

// What one frame showed, with t in world time; the tests subtract the start time from it.
struct Sample {
    double t;
    float captionAlpha;
    glm::vec2 position;
    std::string time;
};

// The stages follow one another: the caption holds for 3 s, fades in 0.5 s, rests 0.5 s, and the
// slide of 600 units takes 0.6 s, ending at 4.6 s. Each is found in the recorded frames instead of
// being checked at a fixed frame. The stored level counts from 0, so 2 reads "Level 3".
TEST(Timer, AtStartTheCaptionHoldsFadesAndTheHolderSlidesBack) {
    TimerScene f;
    f.Build(2);
    f.world.Step(kFrame);  // the display's first frame
    const double t0 = f.world.time().time;
    EXPECT_EQ(f.CaptionText(), "Level 3");
    EXPECT_EQ(f.holder->anchoredPosition, glm::vec2(0)) << "moved to the start point";
    std::vector<Sample> samples{{t0, f.caption->alpha, f.holder->anchoredPosition, f.TimeText()}};
    while (f.world.time().time < t0 + 6) {
        f.world.Step(kFrame);
        samples.push_back({f.world.time().time, f.caption->alpha, f.holder->anchoredPosition, f.TimeText()});
    }
    // Gives the seconds from the start to the first matching frame. The -1 for no match is far
    // from the expected times, so a stage that never comes fails its check.
    auto firstWhen = [&](auto holds) -> double {
        for (const Sample& s : samples)
            if (holds(s)) return s.t - t0;
        return -1;
    };
    // Two frames of slack, since a stage can begin only on a frame and may be seen one later.
    const double tolerance = 2 * kFrame;
    EXPECT_NEAR(firstWhen([](const Sample& s) { return !s.time.empty(); }), 1.0, tolerance)
        << "the time is first written 1 s after the start";
    EXPECT_EQ(samples.back().time, "120s");
    EXPECT_NEAR(firstWhen([](const Sample& s) { return s.captionAlpha < 1; }), 3.0, tolerance) << "held 3 s";
    EXPECT_NEAR(firstWhen([](const Sample& s) { return s.captionAlpha == 0; }), 3.5, tolerance)
        << "faded at 2 per second";
    EXPECT_NEAR(firstWhen([](const Sample& s) { return s.position != glm::vec2(0); }), 4.0, tolerance)
        << "half a second after the fade";
    EXPECT_NEAR(firstWhen([](const Sample& s) { return glm::distance(s.position, TimerScene::kHome) <= 1; }), 4.6,
                tolerance)
        << "600 units at 1000 units per second";
    // No frame may move the holder further than the speed allows, which rules out a jump that the
    // arrival time alone would not show.
    for (size_t i = 1; i < samples.size(); ++i) {
        const float step = glm::distance(samples[i].position, samples[i - 1].position);
        EXPECT_LE(step, 1000 * kFrame + 0.01) << "at " << samples[i].t - t0 << " s";
        // Compares only frames well inside the fade. The first step down from 1 and the last one,
        // cut off at 0, can be shorter than 2 * kFrame.
        if (samples[i].captionAlpha > 0 && samples[i].captionAlpha < 1 && samples[i - 1].captionAlpha < 1) {
            EXPECT_NEAR(samples[i - 1].captionAlpha - samples[i].captionAlpha, 2 * kFrame, 1e-4);
        }
    }
    EXPECT_EQ(samples.back().position, TimerScene::kHome);
    EXPECT_EQ(f.clock->alpha, 0) << "the countdown has not started";
}

TEST(Timer, TheCountdownFadesInAtTheFirstWheelTouchAndShowsTheSecondsLeft) {
    TimerScene f;
    f.Build(2);
    StepSeconds(f.world, 5);
    f.StartPlay();
    // Each frame closes the share dt of the gap to 1. After 60 frames (59/60)^60 = 0.365 of it is
    // left, so alpha is about 0.635; after 240 frames about 0.98. The 5 s stepped before play took
    // nothing off the 120 s.
    StepSeconds(f.world, 1);
    EXPECT_TRUE(f.timer->startTimer);
    EXPECT_GT(f.clock->alpha, 0.55f);
    EXPECT_LT(f.clock->alpha, 0.75f) << "1 - (1 - dt)^60 after a second";
    EXPECT_NEAR(f.scene.player->GameTimer, 119, 0.05);
    EXPECT_EQ(f.TimeText(), "119s");
    StepSeconds(f.world, 3);
    EXPECT_GT(f.clock->alpha, 0.95f);
    EXPECT_EQ(f.TimeText(), GameTimerUI::FormatTime(f.scene.player->GameTimer));

    f.scene.player->GameTimer = -1;  // a bonus level
    f.world.Step(kFrame);
    EXPECT_EQ(f.TimeText(), "\xE2\x88\x9E");

    f.world.Destroy(f.scene.vehicleRoot);
    f.world.Step(kFrame);
    f.world.Step(kFrame);
    // The display drops at once: a fade at the pace above would still leave more than 0.9 after
    // two frames.
    EXPECT_EQ(f.clock->alpha, 0) << "no run state, nothing to show";
}

TEST(Timer, InertOnTheFirstTwoLevels) {
    for (int level : {0, 1}) {
        TimerScene f;
        f.Build(level);
        StepSeconds(f.world, 2);
        f.StartPlay();
        StepSeconds(f.world, 3);
        EXPECT_EQ(f.CaptionText(), "") << level;
        EXPECT_EQ(f.TimeText(), "") << level;
        // The holder was not even moved to the start point, which on later levels happens in the
        // first frame.
        EXPECT_EQ(f.holder->anchoredPosition, TimerScene::kHome) << level;
        EXPECT_EQ(f.caption->alpha, 0) << level;
        EXPECT_EQ(f.clock->alpha, 0) << level;
        EXPECT_FALSE(f.timer->startTimer) << level;
        EXPECT_FALSE(f.prompt->activeSelf()) << level;
    }
}

TEST(Timer, OnTheThirdLevelThePromptShowsOnce1Point5SecondsIntoPlay) {
    TimerScene f;
    f.Build(2);
    StepSeconds(f.world, 2);
    TruckEvents::InPlay = true;
    // The 2 s before play do not count towards the delay: 1.4 s of play is still short of 1.5, and
    // 1.6 s is past it.
    StepSeconds(f.world, 1.4);
    EXPECT_FALSE(f.prompt->activeSelf());
    StepSeconds(f.world, 0.2);
    EXPECT_TRUE(f.prompt->activeSelf());
    f.timer->HidePrompt();  // the prompt's own close control
    StepSeconds(f.world, 5);
    EXPECT_FALSE(f.prompt->activeSelf()) << "shown once";
    EXPECT_TRUE(f.timer->promptShown);
}

// Ends a run on either side of the 1.5 s delay. After 2 s the prompt is up and must be hidden;
// after 1 s it is still to come, and the 2 s stepped afterwards would carry it past the delay if
// it had not been dropped.
TEST(Timer, ThePromptGoesWithTheOtherHintsWhenTheRunEnds) {
    struct Case {
        const char* name;
        double endAfter;  // seconds of play before the run ends
    };
    for (Case c : {Case{"shown", 2.0}, Case{"still pending", 1.0}}) {
        TimerScene f;
        f.Build(2);
        StepSeconds(f.world, 1);
        TruckEvents::InPlay = true;
        StepSeconds(f.world, c.endAfter);
        ASSERT_EQ(f.prompt->activeSelf(), c.endAfter > GameTimerUI::kPromptDelay) << c.name;
        TruckEvents::InPlay = false;
        f.scene.ui->StartGame(false);
        EXPECT_FALSE(f.prompt->activeSelf()) << c.name;
        StepSeconds(f.world, 2);
        EXPECT_FALSE(f.prompt->activeSelf()) << c.name << ": a show still pending is dropped";
    }
}

TEST(Timer, NoPromptPastTheThirdLevel) {
    TimerScene f;
    f.Build(3);
    TruckEvents::InPlay = true;
    StepSeconds(f.world, 3);
    EXPECT_FALSE(f.prompt->activeSelf());
    EXPECT_EQ(f.CaptionText(), "Level 4");
}

}  // namespace
