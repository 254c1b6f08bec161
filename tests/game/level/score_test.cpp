/*
 * Checks the level score: 100 for finishing, plus up to 100 each for the hearts and the time left,
 * taken as shares of what the run began with. Plain numbers go to the static Score first, from a
 * table and at random, against integer arithmetic. The fixture tests then put LevelScoreTracker in
 * a small world, where it has to capture the starting hearts and time from a vehicle before there
 * is anything to measure against.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "game/level/HalfToEven.h"
#include "game/level/LevelScoreTracker.h"
#include "tests/game/level/GameTestScene.h"

using namespace engine;
using game::LevelScoreTracker;
using game::ScoreBreakDown;
using testing_support::LogCapture;

namespace {

// round(n / d) for n >= 0, d > 0, halves to the even neighbour, in integers.
int RoundedQuotient(long long n, long long d) {
    // Comparing twice the remainder with d finds a half without fractions. For 100 / 8, q is 12
    // and twice the remainder equals d, so the even 12 stays; for 300 / 8, the odd 37 goes up to
    // 38.
    const long long q = n / d, twice = 2 * (n % d);
    return static_cast<int>(twice > d || (twice == d && q % 2 == 1) ? q + 1 : q);
}
int Clamped(int v) { return v < 0 ? 0 : v > 100 ? 100 : v; }

TEST(Score, TableOfRuns) {
    struct Case {
        int startLives;
        float startTimer, time;
        int lives, livesScore, timerScore, total;
        int lines;
    };
    const Case cases[] = {
        {3, 120, 60, 2, 67, 50, 217, 3},
        {3, 120, 90, 1, 33, 75, 208, 3},
        {3, -1, 0, 3, 100, 0, 200, 2},       // no time limit, no heart lost
        {4, 120, 0, 2, 50, 0, 150, 2},       // parked as the clock ran out
        {8, 8, 1, 1, 12, 12, 124, 3},        // 12.5 rounds to the even 12
        {8, 8, 3, 3, 38, 38, 176, 3},        // 37.5 rounds to the even 38
        {40, 40, 1, 1, 2, 2, 104, 3},        // 2.5: a half only when computed exactly
        {3, 120, 130, 5, 100, 100, 300, 3},  // bought hearts and time past the start stay at 100
        {3, 120, 60, -1, 0, 50, 150, 2},
        {0, 0, 60, 2, 0, 0, 100, 1},  // nothing to measure against: no division by zero
    };
    for (const Case& c : cases) {
        const std::string row = std::to_string(c.lives) + " of " + std::to_string(c.startLives) + " hearts, " +
                                std::to_string(c.time) + " of " + std::to_string(c.startTimer) + " s";
        const ScoreBreakDown score = LevelScoreTracker::Score(c.startLives, c.startTimer, c.lives, c.time);
        EXPECT_EQ(score.CompletionScore, 100) << row;
        EXPECT_EQ(score.LivesScore, c.livesScore) << row;
        EXPECT_EQ(score.TimerScore, c.timerScore) << row;
        // In the first row 100 + 67 + 50 gives 217, and the conversion to int below must agree
        // with that sum.
        EXPECT_EQ(score.TotalScore(), c.total) << row;
        EXPECT_EQ(static_cast<int>(score), c.total) << row;
        const std::string text = score.GetFullString();
        EXPECT_EQ(static_cast<int>(std::count(text.begin(), text.end(), '\n')), c.lines) << row;
    }
}

TEST(Score, FullTextHasALineForEachPartThatIsNotZero) {
    EXPECT_EQ(ScoreBreakDown(67, 50).GetFullString(),
              "Level Complete:  + 100\nLives Left Bonus:  + 67\nTime Left Bonus:  + 50\n");
    EXPECT_EQ(ScoreBreakDown(100, 0).GetFullString(), "Level Complete:  + 100\nLives Left Bonus:  + 100\n");
    EXPECT_EQ(ScoreBreakDown(0, 25).GetFullString(), "Level Complete:  + 100\nTime Left Bonus:  + 25\n");
    // Without arguments there is no completion part either, unlike a breakdown made from two
    // bonuses.
    EXPECT_EQ(ScoreBreakDown().GetFullString(), "");
}

TEST(Score, RandomRunsMatchAnExactCalculation) {
    std::mt19937 random(20240611);
    for (int i = 0; i < 2000; ++i) {
        const int startLives = std::uniform_int_distribution(1, 12)(random);
        // Goes up to two hearts past the start so that the cut at 100 is reached too.
        const int lives = std::uniform_int_distribution(0, startLives + 2)(random);
        const int startSeconds = std::uniform_int_distribution(1, 300)(random);
        // Quarter seconds are exact in a float, so the expected value can be computed in integers.
        const int quarters = std::uniform_int_distribution(0, 4 * startSeconds + 8)(random);
        const float time = quarters / 4.0f;
        const ScoreBreakDown score = LevelScoreTracker::Score(startLives, float(startSeconds), lives, time);
        const std::string row = std::to_string(lives) + "/" + std::to_string(startLives) + " hearts, " +
                                std::to_string(time) + "/" + std::to_string(startSeconds) + " s";
        EXPECT_EQ(score.LivesScore, Clamped(RoundedQuotient(100LL * lives, startLives))) << row;
        // 100 * (quarters / 4) / startSeconds equals 25 * quarters / startSeconds, which needs no
        // fraction.
        EXPECT_EQ(score.TimerScore, Clamped(RoundedQuotient(25LL * quarters, startSeconds))) << row;
    }
}

// At 1e17 a double has no room for a fraction, so the value must come back unchanged. Since -0
// compares equal to 0, the sign of a zero result is not checked.
TEST(HalfToEven, HalvesGoToTheEvenNeighbour) {
    const std::pair<double, double> cases[] = {{0.5, 0},   {1.5, 2},  {2.5, 2},    {3.5, 4},     {-2.5, -2},
                                               {-3.5, -4}, {2.49, 2}, {2.51, 3},   {122.5, 122}, {123.5, 124},
                                               {-0.4, -0}, {7, 7},    {1e17, 1e17}};
    for (auto [value, expected] : cases) EXPECT_EQ(game::RoundHalfToEven(value), expected) << value;
}

struct TrackerFixture : ::testing::Test {
    World world;
    // Takes a reference to world, so it has to be declared after it.
    game_test::GameTestScene scene{world};
    void SetUp() override {
        game_test::ResetProcessState();
        Settings::Get().SetInt("Level", 2);  // a timed level
    }
};

TEST_F(TrackerFixture, CapturesTheRunOnceAndScoresAgainstItsStart) {
    scene.BuildUi();
    LevelScoreTracker* tracker = world.CreateObject("LevelScoreTracker")->AddComponent<LevelScoreTracker>();
    // With the UI alone there is nothing to capture, so the tracker keeps looking; the step after
    // the vehicle is built ends the search.
    world.Step(1.0 / 60);
    EXPECT_TRUE(tracker->tracking()) << "no vehicle yet";
    scene.BuildVehicle();
    world.Step(1.0 / 60);
    ASSERT_FALSE(tracker->tracking());
    EXPECT_EQ(tracker->startLives, 3);
    EXPECT_EQ(tracker->startTimer, 120.0f);

    scene.player->TakeHit();
    scene.player->GameTimer = 60;
    // 2 of 3 hearts is 66.7, rounded to 67; 60 of 120 s is 50.
    EXPECT_EQ(LevelScoreTracker::GetScoreNow(), ScoreBreakDown(67, 50));
    // A revive with a bought heart: the start does not move, the lives part stops at 100.
    scene.player->playerHealth = 4;
    world.Step(1.0 / 60);
    EXPECT_EQ(tracker->startLives, 3);
    EXPECT_EQ(LevelScoreTracker::GetScoreNow().LivesScore, 100);
    // Time past the end counts as none.
    scene.player->GameTimer = -0.2f;
    EXPECT_EQ(LevelScoreTracker::GetScoreNow().TimerScore, 0);
    EXPECT_EQ(LevelScoreTracker::Instance(), tracker);
}

TEST_F(TrackerFixture, ATrackerCreatedOnDemandCapturesTheRunAsItIs) {
    scene.BuildAll();
    world.Step(1.0 / 60);
    scene.player->TakeHit();
    scene.player->GameTimer = 30;
    ASSERT_EQ(LevelScoreTracker::Instance(), nullptr);
    // The call creates the tracker and captures at once, without a step in between. The present 2
    // hearts and 30 s become the start and count in full, so the 1 heart and 15 s passed further
    // down give 50 each.
    const ScoreBreakDown score = LevelScoreTracker::GetScoreNow();
    ASSERT_NE(LevelScoreTracker::Instance(), nullptr);
    EXPECT_EQ(LevelScoreTracker::Instance()->gameObject().name(), "LevelScoreTracker");
    EXPECT_EQ(LevelScoreTracker::Instance()->startLives, 2);
    EXPECT_EQ(score, ScoreBreakDown(100, 100));
    EXPECT_EQ(LevelScoreTracker::GetScore(1, 15), ScoreBreakDown(50, 50));
}

// Passing hearts and time in does not help when no start was captured: both bonuses are 0, and the
// 100 for completion remains.
TEST_F(TrackerFixture, WithoutAVehicleTheBonusesAreZero) {
    scene.BuildUi();
    world.Step(1.0 / 60);
    LogCapture log;
    EXPECT_EQ(LevelScoreTracker::GetScore(3, 60), ScoreBreakDown(0, 0));
    EXPECT_EQ(LevelScoreTracker::GetScoreNow(), ScoreBreakDown(0, 0));
    EXPECT_TRUE(log.Contains("no vehicle run state"));
}

}  // namespace
