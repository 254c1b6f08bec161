/*
 * Checks what the invoker does with calls from a worker thread once a main thread is recorded. A
 * plain delayed call is handed to the main thread's callback queue, is scheduled when that queue
 * is run, and runs in the world's step. Calls bound to an owner and cancels are refused with an
 * error instead. Each worker is joined before its results are read.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/World.h"
#include "framework/utility/CInvoker.h"
#include "framework/utility/ThreadUtility.h"
#include "tests/framework/logging/LogCapture.h"
#include "tests/support/WorldFixture.h"

using Talvex::CInvoker;
using Talvex::ThreadUtility;

namespace {

// With the main thread recorded, as the host does: what the pump would run each frame runs here
// before the world's step.
class CInvokerThreads : public ::testing::Test {
protected:
    // Callbacks left waiting by earlier code are run first and the log is cleared last, so each
    // test starts with an empty queue and no messages.
    CInvokerThreads() {
        ThreadUtility::SetMainThreadId();
        ThreadUtility::InvokeAwaitingCallbacks();
        world_.Step(testing_support::kFrame);
        capture_.output().Clear();
    }
    void Frame() {
        ThreadUtility::InvokeAwaitingCallbacks();
        world_.Step(testing_support::kFrame);
    }
    // Declared before world_, so it is built first and destroyed last, and covers the world's
    // whole life.
    logging_test::LogCapture capture_;
    engine::World world_;
};

TEST_F(CInvokerThreads, CallsFromAWorkerAreScheduledOnTheMainThread) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;
    std::thread([&] {
        CInvoker::InvokeDelayed([&] { ranOn.push_back(std::this_thread::get_id()); }, 0.0f, "download-done");
    }).join();
    ASSERT_NE(CInvoker::Instance(), nullptr);
    EXPECT_EQ(CInvoker::Instance()->scheduledCount(), 0u) << "the worker does not touch the invoker";
    EXPECT_TRUE(ranOn.empty());
    Frame();  // the dispatch schedules it on the main thread, and the step runs it
    EXPECT_EQ(ranOn, std::vector<std::thread::id>{mainThread});
    // Further frames show that the call was not scheduled twice.
    testing_support::StepFrames(world_, 3);
    EXPECT_EQ(ranOn.size(), 1u);
    EXPECT_TRUE(capture_.output().Messages(logging_test::Severity::Error).empty());
}

TEST_F(CInvokerThreads, OwnerBoundCallsAndCancelsFromAWorkerAreRefused) {
    engine::GameObject* owner = world_.CreateObject("owner");
    int runs = 0;
    CInvoker::InvokeDelayed([&] { ++runs; }, 0.5f, "poll");
    // Runs a frame so that "poll" can be found by a cancel. Without it a false answer would not
    // show that the worker was refused.
    Frame();
    // Starts as true, so the false checked below must come from the worker's call.
    bool cancelled = true;
    std::thread([&] {
        CInvoker::InvokeDelayed(
            owner, [&] { ++runs; }, 0.0f, "owned");
        cancelled = CInvoker::CancelInvoke("poll");
    }).join();
    EXPECT_FALSE(cancelled);
    // One second is well past the 0.5 of "poll" and the zero delay of the owned call, so a call
    // that was accepted would have run.
    testing_support::StepSeconds(world_, 1.0);
    EXPECT_EQ(runs, 1) << "the main thread's call still runs; the worker's owner-bound call never does";
    const auto errors = capture_.output().Messages(logging_test::Severity::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("'owned' bound to an object must be scheduled on the main thread"), std::string::npos)
        << errors[0];
    EXPECT_NE(errors[1].find("other than the main thread"), std::string::npos) << errors[1];
}

}  // namespace
