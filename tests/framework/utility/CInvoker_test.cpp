/*
 * Checks delayed calls on the thread that steps the world: when they fall due, in which order they
 * run, how they are cancelled, and what ends them. A call is scheduled against the running world's
 * real-time clock and runs inside a later Step, so the tests schedule, step a known number of
 * frames and compare. The invoker needs a current world, and the last two tests cover having none
 * and calling from a foreign thread.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "framework/utility/CInvoker.h"
#include "framework/utility/ThreadUtility.h"
#include "tests/framework/logging/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixture.h"

#include <fstream>
#include <thread>

using namespace engine;
using Talvex::CInvoker;
using testing_support::StepFrames;

TEST(CInvoker, ZeroDelayRunsNextFrameNotImmediately) {
    World world;
    world.Step(1.0 / 60);
    int runs = 0;
    Talvex::CInvoker::InvokeDelayed([&] { ++runs; }, 0.0f);
    EXPECT_EQ(runs, 0);
    world.Step(1.0 / 60);
    EXPECT_EQ(runs, 1);
    StepFrames(world, 3);
    EXPECT_EQ(runs, 1);
}

TEST(CInvoker, DueTimesAreRealTimeAndRunInScheduleOrder) {
    World world;
    world.Step(0.5);
    world.time().timeScale = 0;  // paused game: delayed calls still run
    std::vector<std::string> order;
    Talvex::CInvoker::InvokeDelayed([&] { order.push_back("late"); }, 1.0f);
    Talvex::CInvoker::InvokeDelayed([&] { order.push_back("early"); }, 0.5f);
    Talvex::CInvoker::InvokeDelayed([&] { order.push_back("also-late"); }, 1.0f);
    StepFrames(world, 6, 0.1);  // t = 1.1
    EXPECT_EQ(order, (std::vector<std::string>{"early"}));
    StepFrames(world, 5, 0.1);  // t = 1.6
    EXPECT_EQ(order, (std::vector<std::string>{"early", "late", "also-late"}));
}

// With the clock at 0 the call is due at 0.25: the step to 0.2 leaves it waiting and the step to
// 0.3 runs it.
TEST(CInvoker, OnTheFirstFrameTheDelayIsTheDueTime) {
    World world;  // game clock still reads 0
    bool ran = false;
    Talvex::CInvoker::InvokeDelayed([&] { ran = true; }, 0.25f);
    StepFrames(world, 1, 0.2);
    EXPECT_FALSE(ran);
    StepFrames(world, 1, 0.1);
    EXPECT_TRUE(ran);
}

// Each cancel removes one call, not all calls of that name. Two calls named "retry" therefore take
// two cancels, the third finds nothing, and "other" still runs.
TEST(CInvoker, CancelTakesTheEarliestMatchingCallEachTime) {
    World world;
    world.Step(1.0 / 60);
    std::vector<int> ran;
    Talvex::CInvoker::InvokeDelayed([&] { ran.push_back(1); }, 0.5f, "retry");
    Talvex::CInvoker::InvokeDelayed([&] { ran.push_back(2); }, 0.5f, "retry");
    Talvex::CInvoker::InvokeDelayed([&] { ran.push_back(3); }, 0.5f, "other");
    EXPECT_FALSE(Talvex::CInvoker::CancelInvoke("retry")) << "calls scheduled this frame are not found yet";
    // New calls can be found by name once a frame has passed. Their delay of 0.5 is far longer
    // than this step, so none of them has run yet.
    world.Step(1.0 / 60);
    EXPECT_TRUE(Talvex::CInvoker::CancelInvoke("retry"));
    EXPECT_TRUE(Talvex::CInvoker::CancelInvoke("retry")) << "the second cancel takes the other call";
    EXPECT_FALSE(Talvex::CInvoker::CancelInvoke("retry"));
    StepFrames(world, 60);
    EXPECT_EQ(ran, (std::vector<int>{3}));
}

// Schedules one plain call and one bound to a scene object, then reloads the scene. The reload
// destroys the object, so its call is dropped, while the plain call keeps its due time.
TEST(CInvoker, CallsSurviveASceneLoadButNotTheirOwner) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.path() / "scenes");
    std::ofstream(dir.path() / "scenes" / "s.json") << R"({ "objects": [ { "name": "thing" } ] })";
    Content::SetRoot(dir.path());
    Content::InstallSceneLoader();
    World world;
    world.LoadSceneNow("scenes/s");
    world.Step(1.0 / 60);

    GameObject* thing = world.Find("thing");
    ASSERT_NE(thing, nullptr);
    int plain = 0, owned = 0;
    const double scheduledAt = world.time().realtimeSinceStartup;
    double ranAt = 0;
    Talvex::CInvoker::InvokeDelayed(
        [&] {
            ++plain;
            ranAt = world.time().realtimeSinceStartup;
        },
        3.0f);
    Talvex::CInvoker::InvokeDelayed(
        thing, [&] { ++owned; }, 3.0f);
    world.LoadScene("scenes/s");
    // Four seconds of frames, enough for the delay of three with the reload in between.
    StepFrames(world, 4 * 60);
    EXPECT_EQ(plain, 1);
    // A call runs in the first frame at or after its due time, so it may be up to one frame late;
    // the small extra term allows for rounding.
    EXPECT_NEAR(ranAt - scheduledAt, 3.0, 1.0 / 60 + 1e-6);
    EXPECT_EQ(owned, 0) << "a call whose owner was destroyed by the reload does nothing";
    // The content root is shared by the process, so later tests must not be left with this test's
    // folder.
    Content::SetRoot("");
}

// The inner call is scheduled while the outer one is running. Even with zero delay it waits for
// the next frame, so a call that keeps rescheduling itself cannot hold up a single step.
TEST(CInvoker, ACallMayScheduleAnotherForALaterFrame) {
    World world;
    world.Step(1.0 / 60);
    std::vector<std::int64_t> frames;
    Talvex::CInvoker::InvokeDelayed(
        [&] {
            frames.push_back(world.time().frameCount);
            Talvex::CInvoker::InvokeDelayed([&] { frames.push_back(world.time().frameCount); }, 0.0f);
        },
        0.0f);
    StepFrames(world, 3);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], frames[0] + 1);
}

TEST(CInvoker, WithNoRunningWorldCallsAreRefusedWithAnError) {
    logging_test::LogCapture capture;
    // Worlds are locals of their tests, so none may be left over here; the assertion stops the
    // test if one is.
    ASSERT_EQ(World::Current(), nullptr);
    int runs = 0;
    Talvex::CInvoker::InvokeDelayed([&] { ++runs; }, 0.0f, "early");
    EXPECT_FALSE(Talvex::CInvoker::CancelInvoke("early"));
    EXPECT_EQ(Talvex::CInvoker::Instance(), nullptr);
    const auto errors = capture.output().Messages(logging_test::Severity::Error);
    // Scheduling, cancelling and asking for the instance are all refused, and the three calls
    // leave three errors.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("no running world"), std::string::npos) << errors[0];

    World world;
    StepFrames(world, 3);
    EXPECT_EQ(runs, 0) << "a refused call is not kept for a later world";
}

// This process records no main thread (no host): a call from another thread has nowhere to go.
TEST(CInvoker, WithoutARecordedMainThreadCallsFromAnotherThreadAreRefused) {
    // The recorded main thread belongs to the process, so this test needs one in which nothing has
    // called SetMainThreadId. The assertion stops it otherwise, as the call would then be handed
    // over instead of dropped.
    ASSERT_FALSE(Talvex::ThreadUtility::IsMainThreadRecorded());
    logging_test::LogCapture capture;
    World world;
    world.Step(1.0 / 60);
    ASSERT_NE(Talvex::CInvoker::Instance(), nullptr) << "the test's thread uses the invoker first";
    int runs = 0;
    std::thread([&] { Talvex::CInvoker::InvokeDelayed([&] { ++runs; }, 0.0f, "from-worker"); }).join();
    // Nothing was scheduled, so the frames that follow cannot run the call late.
    EXPECT_EQ(Talvex::CInvoker::Instance()->scheduledCount(), 0u);
    StepFrames(world, 3);
    EXPECT_EQ(runs, 0);
    const auto errors = capture.output().Messages(logging_test::Severity::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'from-worker' from another thread is dropped"), std::string::npos) << errors[0];
}
