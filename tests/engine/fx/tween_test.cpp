/*
 * Starts tweens on one box, steps the world by hand and compares the box's transform and the
 * callback counts with values worked out from the duration, ease and loops. A tween advances only
 * when the world is stepped, so nothing moves between the call that creates it and the next step.
 * Handles and TweenSystem serve to end tweens early and to confirm that none is left. Steps
 * usually run slightly past an expected end, so rounding in the summed frame times cannot decide a
 * result.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/fx/Tweens.h"
#include "engine/fx/ValueAnimation.h"
#include "tests/support/WorldFixture.h"

using namespace engine;
using testing_support::StepFrames;
using testing_support::StepSeconds;

// Each test gets a fresh world, and box is a plain pointer into it. The world outlives the test
// body, while callbacks capture the body's locals by reference, so such a tween must not be
// stepped after the body returns.
class TweenTest : public ::testing::Test {
protected:
    // Declared before box, whose initializer uses it.
    World world;
    GameObject* box = world.CreateObject("Box");
};

TEST_F(TweenTest, MoveFollowsItsEaseAndEndsOnTheTarget) {
    bool done = false;
    Tweens::Move(box->transform(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    StepFrames(world, 30);
    EXPECT_NEAR(box->transform().position().x, 5.0f, 0.01f);
    EXPECT_FALSE(done);
    // 61 frames in all, one more than the 60 that make up a second. The end value is compared far
    // more strictly than the midpoint, so the last update must land on the target itself.
    StepFrames(world, 31);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(box->transform().position().x, 10.0f);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    Tweens::LocalMove(box->transform(), {0, 4, 0}, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
    StepSeconds(world, 0.25);
    box->transform().SetLocalPosition({0, 2, 0});  // moved before the tween starts
    // At 0.75 s the tween is halfway through its 0.5 s. Starting from the moved y of 2 that gives
    // 2 + (4 - 2) * 0.5 = 3; a start read at creation would give 2.
    StepSeconds(world, 0.5);
    EXPECT_NEAR(box->transform().localPosition().y, 3.0f, 0.05f);
    StepSeconds(world, 0.3);
    EXPECT_FLOAT_EQ(box->transform().localPosition().y, 4.0f);
}

TEST_F(TweenTest, RestartLoopsReportEachLoopAndCompleteOnce) {
    int steps = 0, completes = 0;
    Tweens::Scale(box->transform(), 2.0f, 0.5f).SetLoops(3).OnStepComplete([&] { ++steps; }).OnComplete([&] {
        ++completes;
    });
    // Loops end at 0.5, 1.0 and 1.5 s, so 1.2 s has seen two of them. The third reports both a
    // step and the completion.
    StepSeconds(world, 1.2);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(completes, 0);
    StepSeconds(world, 1.0);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completes, 1);
    EXPECT_FLOAT_EQ(box->transform().localScale().x, 2.0f);
}

TEST_F(TweenTest, YoyoWithAnEvenLoopCountEndsWhereItStarted) {
    box->transform().SetLocalPosition({1, 0, 0});
    // Each direction counts as a loop: out to 3 in the first quarter second, back to 1 in the
    // second.
    Tweens::LocalMove(box->transform(), {3, 0, 0}, 0.25f).SetLoops(2, LoopType::Yoyo).SetEase(Ease::Linear);
    StepSeconds(world, 0.25);
    EXPECT_NEAR(box->transform().localPosition().x, 3.0f, 0.01f);
    StepSeconds(world, 0.3);
    EXPECT_FLOAT_EQ(box->transform().localPosition().x, 1.0f);
}

TEST_F(TweenTest, IncrementalLoopsKeepAdding) {
    Tweens::LocalMove(box->transform(), {1, 0, 0}, 0.1f).SetLoops(3, LoopType::Incremental).SetEase(Ease::Linear);
    StepSeconds(world, 0.5);
    // Each loop starts where the last one ended: 1, 2, then 3 after 0.3 s.
    EXPECT_FLOAT_EQ(box->transform().localPosition().x, 3.0f);
}

TEST_F(TweenTest, InfiniteLoopRunsUntilKilledAndKillRunsNoCompletion) {
    int steps = 0;
    bool completed = false;
    TweenHandle h = Tweens::LocalRotateBy(box->transform(), {0, 0, 360}, 0.5f)
                        .SetLoops(-1)
                        .OnStepComplete([&] { ++steps; })
                        .OnComplete([&] { completed = true; });
    // 10.2 loops of half a second, clear of the boundary at 5.0 s on either side.
    StepSeconds(world, 5.1);
    EXPECT_EQ(steps, 10);
    EXPECT_TRUE(h.IsActive());
    h.Kill();
    EXPECT_FALSE(h.IsActive());
    StepSeconds(world, 1);
    EXPECT_EQ(steps, 10);
    EXPECT_FALSE(completed);
    EXPECT_EQ(TweenSystem::Of(world).activeCount(), 0u);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
    bool completed = false;
    TweenHandle h = Tweens::Move(box->transform(), {0, 0, 8}, 2.0f).OnComplete([&] { completed = true; });
    StepFrames(world, 3);
    h.Complete();
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(box->transform().position().z, 8.0f);
    // Zero tweens killed: Complete has already taken this one out, so it cannot be ended twice.
    EXPECT_EQ(TweenSystem::Of(world).Kill(*box), 0);
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScale) {
    GameObject* other = world.CreateObject("Other");
    world.time().timeScale = 0;
    // Only this tween opts out of the time scale. The other gets no time at all and stays at its
    // start, neither failing nor finishing.
    Tweens::LocalMove(box->transform(), {1, 0, 0}, 0.5f).SetUpdate(true);
    Tweens::LocalMove(other->transform(), {1, 0, 0}, 0.5f);
    StepSeconds(world, 0.6);
    EXPECT_FLOAT_EQ(box->transform().localPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(other->transform().localPosition().x, 0.0f);
}

TEST_F(TweenTest, ATweenDiesSilentlyWithItsTarget) {
    bool called = false;
    TweenHandle h = Tweens::Move(box->transform(), {5, 0, 0}, 1.0f).OnUpdate([&] { called = true; }).OnComplete([&] {
        called = true;
    });
    world.Destroy(box);
    world.Step(1.0 / 60);  // destroyed at the end of this frame's
    // Cleared after the frame of the destruction, since an update in that frame is allowed; from
    // here on no callback may run.
    called = false;
    StepSeconds(world, 2);
    EXPECT_FALSE(called);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, KillByTargetStopsEveryTweenOfIt) {
    Tweens::Move(box->transform(), {5, 0, 0}, 1.0f);
    Tweens::Scale(box->transform(), 3.0f, 1.0f);
    // This tween touches no transform. It belongs to the box only through the last argument, and
    // that is enough for Kill to count it as the third.
    Tweens::Value(
        world, 0, 1, 1.0f, [](float) {}, box);
    EXPECT_EQ(TweenSystem::Of(world).Kill(*box), 3);
    StepSeconds(world, 1.2);
    EXPECT_EQ(box->transform().position(), glm::vec3(0));
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
    TweenHandle second;
    Tweens::Value(world, 0, 1, 0.1f, [](float) {}).OnComplete([&] {
        // Started from inside the update that finishes the first tween, so the system must cope
        // with its tweens changing during that pass. The two take 0.2 s together, well within the
        // 0.35 s stepped.
        second = Tweens::LocalMove(box->transform(), {2, 0, 0}, 0.1f).SetEase(Ease::Linear);
    });
    StepSeconds(world, 0.35);
    EXPECT_FLOAT_EQ(box->transform().localPosition().x, 2.0f);
    EXPECT_FALSE(second.IsActive());
}

TEST_F(TweenTest, PunchSwingsOutAndReturnsToRest) {
    box->transform().SetLocalScale(glm::vec3(1));
    Tweens::PunchScale(box->transform(), glm::vec3(0.2f), 1.0f, 10, 1.0f);
    float maxX = 1, minX = 1;
    // Stops one frame short of the full second, so the extremes are taken while the punch is
    // running. The exact comparison afterwards requires the rest value back with no residue.
    for (int i = 0; i < 59; ++i) {
        world.Step(1.0 / 60);
        maxX = std::max(maxX, box->transform().localScale().x);
        minX = std::min(minX, box->transform().localScale().x);
    }
    EXPECT_GT(maxX, 1.1f);
    // The swing never exceeds the punch itself: 1 + 0.2, plus a rounding margin.
    EXPECT_LE(maxX, 1.2f + 1e-5f);
    EXPECT_LT(minX, 0.95f);  // elastic: swings back past the rest value
    StepFrames(world, 3);
    EXPECT_EQ(box->transform().localScale(), glm::vec3(1));
}

TEST_F(TweenTest, PunchWithoutElasticityNeverCrossesTheRestValue) {
    Tweens::PunchPosition(box->transform(), {0, 1, 0}, 0.5f, 10, 0.0f);
    // 40 frames are about 0.67 s, so the check also covers the frames after the punch ends at 0.5
    // s.
    for (int i = 0; i < 40; ++i) {
        world.Step(1.0 / 60);
        EXPECT_GE(box->transform().localPosition().y, 0.0f);
    }
    EXPECT_FLOAT_EQ(box->transform().localPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(PunchTween::Shape(0, 4, 1), 0);
    EXPECT_FLOAT_EQ(PunchTween::Shape(1, 4, 1), 0);
}

TEST_F(TweenTest, ValueAnimatorRisesLinearlyAndCompletesOnce) {
    std::vector<float> seen;
    int completes = 0;
    AnimateValue(
        world, 0.5f, [&](float t) { seen.push_back(t); }, [&] { ++completes; }, box);
    StepSeconds(world, 1);
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // The first report comes after one frame, not at 0: 1/60 s of a 0.5 s duration is 1/30.
    EXPECT_NEAR(seen.front(), 1.0f / 30, 1e-3f);
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, ValueAnimatorWithZeroDurationCompletesAtOnce) {
    std::vector<float> seen;
    int completes = 0;
    TweenHandle h = AnimateValue(
        world, 0.0f, [&](float t) { seen.push_back(t); }, [&] { ++completes; });
    // Checked before any step: the value 1 and the completion both arrive inside the call, and the
    // returned handle is already inactive. The frames below show that neither repeats.
    EXPECT_EQ(seen, std::vector<float>{1.0f});
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(h.IsActive());
    StepFrames(world, 5);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, PoseAnimatorCarriesPositionAndRotation) {
    const glm::quat target = QuatFromEuler({0, 90, 0});
    bool done = false;
    AnimatePose(box->transform(), {4, 0, 0}, target, 0.5f, [&] { done = true; });
    StepSeconds(world, 0.25);
    EXPECT_NEAR(box->transform().position().x, 2.0f, 0.1f);
    StepSeconds(world, 0.3);
    EXPECT_TRUE(done);
    EXPECT_NEAR(glm::length(box->transform().position() - glm::vec3(4, 0, 0)), 0, 1e-4f);
    // The absolute value matters because q and -q are the same rotation, so a dot product of -1 is
    // a match too.
    EXPECT_NEAR(std::abs(glm::dot(box->transform().rotation(), target)), 1.0f, 1e-5f);
}
