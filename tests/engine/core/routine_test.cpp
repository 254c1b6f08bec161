/*
 * Drives coroutines hosted by a component and checks on which world step they resume, in what
 * order they nest and what ends them. Starting a routine runs it up to its first wait, and each
 * later part runs inside World::Step, so the tests step the world by hand and then look at a log,
 * a counter or a frame number. A routine count of zero at the end shows that the world has let go
 * of the finished or stopped routines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

struct Host : Component {};

struct WaitCase {
    const char* name;
    std::function<WaitAwaiter()> wait;
    float timeScale;
    int expectedFrame;  // frame (1-based, counted from the start) on which the routine resumes
};

// Both parameters that the body needs after the wait are pointers to locals of the test, which
// outlive the routine. The wait is passed as a factory and called inside the body, so the awaiter
// is created when the routine runs, not when the case table is built.
Routine WaitOnce(std::function<WaitAwaiter()> wait, int* resumedAt, World* world) {
    co_await wait();
    *resumedAt = static_cast<int>(world->time().frameCount);
}

}  // namespace

class RoutineWaits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(RoutineWaits, ResumeOnTheExpectedFrame) {
    const WaitCase& c = GetParam();
    World world;
    world.time().timeScale = c.timeScale;
    auto* host = world.CreateObject("host")->AddComponent<Host>();
    world.Step(0.1);  // frame 1
    int resumedAt = -1;
    host->StartCoroutine(WaitOnce(c.wait, &resumedAt, &world));  // started between frames 1 and 2
    // Stops at the first frame that resumes the routine. The limit of 40 steps lets a routine that
    // never wakes fail with -1 instead of hanging the test.
    for (int i = 0; i < 40 && resumedAt < 0; ++i) world.Step(0.1);
    EXPECT_EQ(resumedAt, c.expectedFrame);
    EXPECT_EQ(world.routineCount(), 0u);
}

// With steps of 0.1 s and a start after frame 1, half a second takes five steps and ends on frame
// 6. At time scale 0.5 each step adds only 0.05 s, so it takes ten steps and ends on frame 11. The
// realtime wait still ends on frame 6 at scale 0, where scaled time stands still.
INSTANTIATE_TEST_SUITE_P(Table, RoutineWaits,
                         ::testing::Values(WaitCase{"NextFrame", [] { return NextFrame(); }, 1.0f, 2},
                                           WaitCase{"EndOfFrame", [] { return EndOfFrame(); }, 1.0f, 2},
                                           WaitCase{"FixedStep", [] { return FixedStep(); }, 1.0f, 2},
                                           WaitCase{"WaitZeroStillYieldsAFrame", [] { return Wait(0); }, 1.0f, 2},
                                           WaitCase{"WaitHalfSecond", [] { return Wait(0.5); }, 1.0f, 6},
                                           WaitCase{"WaitScaledByHalf", [] { return Wait(0.5); }, 0.5f, 11},
                                           WaitCase{"RealtimeIgnoresScale", [] { return WaitRealtime(0.5); }, 0.0f, 6}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Routines, RunAtOnceUntilTheFirstWaitAndNestInOrder) {
    World world;
    auto* host = world.CreateObject("host")->AddComponent<Host>();
    std::vector<std::string> log;
    // The lambda is kept in a named local because a coroutine lambda reaches its captures through
    // the closure object, not through its own frame. A temporary closure would be gone when the
    // routine resumes.
    auto inner = [&]() -> Routine {
        log.push_back("inner start");
        co_await NextFrame();
        log.push_back("inner end");
    };
    auto outer = [&]() -> Routine {
        log.push_back("outer start");
        co_await inner();
        log.push_back("outer after inner");
        bool flag = false;
        int frames = 0;
        // The condition becomes true on its third evaluation. The first step only reaches this
        // wait, and the next three evaluate it once each, so the routine finishes on the fourth
        // step.
        co_await Until([&] { return ++frames == 3 || flag; });
        log.push_back("outer done");
    };
    host->StartCoroutine(outer());
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
    world.Step(1.0 / 60);
    EXPECT_EQ(log.back(), "outer after inner");
    testing_support::StepFrames(world, 2);
    EXPECT_EQ(log.back(), "outer after inner");
    world.Step(1.0 / 60);
    EXPECT_EQ(log.back(), "outer done");
}

TEST(Routines, StopWithDeactivationDestructionAndOnRequest) {
    struct Guard {
        int* destroyed;
        ~Guard() { ++*destroyed; }
    };
    World world;
    GameObject* g = world.CreateObject("host");
    auto* host = g->AddComponent<Host>();
    int ticks = 0, destroyed = 0;
    auto forever = [&]() -> Routine {
        // Lives in the coroutine frame, and the loop below never ends by itself, so the destructor
        // runs only when the frame is destroyed from outside.
        Guard guard{&destroyed};
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    };
    host->StartCoroutine(forever());
    testing_support::StepFrames(world, 3);
    // One tick comes from the start itself and three from the stepped frames.
    EXPECT_EQ(ticks, 4);
    g->SetActive(false);
    EXPECT_EQ(destroyed, 1) << "the routine's frame is freed when its object is deactivated";
    g->SetActive(true);
    testing_support::StepFrames(world, 3);
    EXPECT_EQ(ticks, 4) << "reactivation does not restart routines";

    const RoutineId first = host->StartCoroutine(forever());
    const RoutineId second = host->StartCoroutine(forever());
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(world.routineCount(), 2u);
    world.Destroy(g);
    world.Step(1.0 / 60);
    // One frame was freed by the deactivation and two more by destroying the object.
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(world.routineCount(), 0u);

    auto* other = world.CreateObject("other")->AddComponent<Host>();
    const RoutineId id = other->StartCoroutine(forever());
    other->StopCoroutine(id);
    // The count rises without a step in between: stopping a suspended routine frees its frame at
    // once.
    EXPECT_EQ(destroyed, 4);
    other->gameObject().SetActive(false);
    EXPECT_EQ(other->StartCoroutine(forever()), 0u) << "cannot start on an inactive object";
}

TEST(Routines, StoppingItselfWhileRunningEndsAtTheNextWait) {
    World world;
    auto* host = world.CreateObject("host")->AddComponent<Host>();
    int steps = 0;
    auto self = [&]() -> Routine {
        ++steps;
        host->StopAllCoroutines();
        ++steps;  // still runs: stopping takes effect at the next wait
        co_await NextFrame();
        ++steps;
    };
    host->StartCoroutine(self());
    testing_support::StepFrames(world, 2);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST(Routines, AnExceptionEndsTheRoutineAndIsLogged) {
    World world;
    testing_support::LogCapture log;
    auto* host = world.CreateObject("host")->AddComponent<Host>();
    auto failing = [&]() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("routine broke");
    };
    auto parent = [&]() -> Routine {
        // The exception leaves the inner routine on a later frame and is rethrown here, so the
        // line below is not reached. It then ends the outer routine too, and its text goes to the
        // log.
        co_await failing();
        ADD_FAILURE() << "the error must propagate to the awaiting routine";
    };
    host->StartCoroutine(parent());
    testing_support::StepFrames(world, 2);
    EXPECT_TRUE(log.Contains("routine broke"));
    EXPECT_EQ(world.routineCount(), 0u);
}
