/*
 * Exercises the hand-over of callbacks from worker threads to the main thread, and the log lines
 * that tell how a worker's target ended. A callback posted on a worker waits until
 * InvokeAwaitingCallbacks runs, while one posted on the main thread runs at once. The pending
 * callbacks, the main thread's id and the dispatched state outlive a single test, so the fixture
 * registers the current thread and drains leftovers before each of its tests. The first-dispatch
 * test stays outside the fixture, whose constructor would already dispatch.
 */
#include "framework/utility/ThreadUtility.h"

#include "framework/utility/ThreadExceptions.h"
#include "tests/framework/logging/LogCapture.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>

using namespace logging_test;
using Talvex::ThreadUtility;

namespace {

class ThreadUtilityTest : public ::testing::Test {
protected:
    ThreadUtilityTest() {
        ThreadUtility::SetMainThreadId();
        ThreadUtility::InvokeAwaitingCallbacks();  // start each test with nothing pending
        // Members are built before this body runs, so the capture already records during the
        // drain. Clearing last keeps a leftover callback's log lines out of the test's counts.
        capture_.output().Clear();
    }
    // Joins before returning, so the callback is already pending when the caller goes on, and
    // successive calls queue in the order they are written. The join also keeps the by-reference
    // capture of the parameter valid.
    static void PostFromWorker(ThreadUtility::Callback callback) {
        std::thread([&] { ThreadUtility::ExecuteOnMainThread(std::move(callback)); }).join();
    }
    LogCapture capture_;
};

TEST(ThreadUtilityFirstDispatch, MainThreadPostBeforeFirstDispatchRunsAtOnceAndWarnsEachTime) {
    LogCapture capture;
    ThreadUtility::SetMainThreadId();
    // If a fixture test ran earlier in the same process, for example in shuffled order, the state
    // before the first dispatch is gone, so the test skips instead of failing.
    if (ThreadUtility::WasDispatched()) GTEST_SKIP() << "the dispatcher already ran in this process";
    int runs = 0;
    ThreadUtility::ExecuteOnMainThread([&] { ++runs; });
    ThreadUtility::ExecuteOnMainThread([&] { ++runs; });
    EXPECT_EQ(runs, 2);
    const auto warnings = capture.output().Messages(Severity::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("ThreadUtility::InvokeAwaitingCallbacks()"), std::string::npos) << warnings[0];
    // A dispatch ends the warnings even with nothing pending: the third post raises runs to 3
    // while the warning count stays at 2.
    ThreadUtility::InvokeAwaitingCallbacks();
    ThreadUtility::ExecuteOnMainThread([&] { ++runs; });
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(capture.output().Messages(Severity::Warning).size(), 2u);
}

TEST_F(ThreadUtilityTest, WorkerPostsWaitForTheNextDispatchAndRunInOrder) {
    EXPECT_TRUE(ThreadUtility::IsMainThread());
    std::vector<int> order;
    std::thread([&] {
        EXPECT_FALSE(ThreadUtility::IsMainThread());
        // The index is copied because the callbacks run after the loop and its thread have ended;
        // a reference to it would dangle by then.
        for (int i = 0; i < 5; ++i) ThreadUtility::ExecuteOnMainThread([&order, i] { order.push_back(i); });
    }).join();
    EXPECT_TRUE(order.empty());
    ThreadUtility::InvokeAwaitingCallbacks();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    // A dispatch must empty the queue. If the callbacks stayed in it, this second call would grow
    // the list from 5 entries to 10.
    ThreadUtility::InvokeAwaitingCallbacks();
    EXPECT_EQ(order.size(), 5u);

    ThreadUtility::ExecuteOnMainThread([&] { order.push_back(99); });  // on the main thread: at once
    EXPECT_EQ(order.back(), 99);
    ThreadUtility::ExecuteOnMainThread(nullptr);
}

TEST_F(ThreadUtilityTest, ConcurrentPostsAllRunExactlyOnceInPerThreadOrder) {
    constexpr int kThreads = 4;
    constexpr int kPosts = 1000;
    // Needs no lock, although the posts come from four threads: the callbacks that fill it run
    // inside InvokeAwaitingCallbacks on this thread, which is also the one that reads the sizes.
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> ready{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            // Start gate: no worker posts before all four have counted themselves in, which makes
            // their posts overlap instead of running one thread after another.
            ready.fetch_add(1);
            while (ready.load() < kThreads) std::this_thread::yield();
            for (int i = 0; i < kPosts; ++i)
                ThreadUtility::ExecuteOnMainThread([&seen, t, i] { seen[t].push_back(i); });
        });
    }
    // Dispatch while the workers post: every callback lands in exactly one dispatch.
    auto total = [&] {
        std::size_t n = 0;
        for (auto& s : seen) n += s.size();
        return n;
    };
    // Ends once 4 x 1000 = 4000 callbacks have run, so a lost callback shows as a hang here, not
    // as a failed check below.
    while (total() < static_cast<std::size_t>(kThreads * kPosts)) {
        ThreadUtility::InvokeAwaitingCallbacks();
        std::this_thread::yield();
    }
    for (auto& w : workers) w.join();
    // With the workers joined nothing new can arrive, so a callback still queued a second time
    // would run now and push a list past 1000 entries.
    ThreadUtility::InvokeAwaitingCallbacks();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPosts)) << t;
        // Order is promised within one posting thread, not between threads, which is why each
        // thread has its own list.
        for (int i = 0; i < kPosts; ++i) ASSERT_EQ(seen[t][i], i) << t;
    }
}

TEST_F(ThreadUtilityTest, ThrowingCallbackIsLoggedAndTheOthersStillRunOnce) {
    int runs = 0;
    PostFromWorker([&] { ++runs; });
    // Posted between two counting callbacks, so the test shows that the one queued behind the
    // exception still runs.
    PostFromWorker([] { throw std::runtime_error("callback failed"); });
    PostFromWorker([&] { ++runs; });
    ThreadUtility::InvokeAwaitingCallbacks();
    EXPECT_EQ(runs, 2);
    const auto errors = capture_.output().Messages(Severity::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Exception while executing main thread callback:\nstd::runtime_error: callback failed");
    // The exception must not leave the batch queued, since a replay would lift runs from 2 to 4.
    ThreadUtility::InvokeAwaitingCallbacks();
    EXPECT_EQ(runs, 2);
}

// One row of the worker table: the target to run, the word expected after "Result:" and the full
// error line, if one is due.
struct WorkerCase {
    const char* name;
    std::function<void()> target;
    const char* result;
    const char* error;  // nullptr: no error line
};

TEST_F(ThreadUtilityTest, WorkerResultsAreLoggedAndTheCallbackRunsOnTheWorker) {
    const WorkerCase cases[] = {
        {"Succeeds", [] {}, "Success", nullptr},
        {"Throws", [] { throw std::runtime_error("boom"); }, "Unexpected error",
         "Exception while executing thread:\nstd::runtime_error: boom"},
        {"ThrowsInt", [] { throw 42; }, "Unexpected error", "Exception while executing thread:\nexception of type int"},
        {"Aborts", [] { throw Talvex::ThreadAbortException(); }, "Aborted", "Thread aborted while executing Aborts"},
        {"AbortsNested",
         [] {
             try {
                 throw Talvex::ThreadAbortException();
             } catch (...) {
                 // Throwing from inside the handler makes the abort the nested exception of the
                 // runtime_error. The abort must still be found beneath it, or the result would
                 // read "Unexpected error".
                 std::throw_with_nested(std::runtime_error("cleanup failed"));
             }
         },
         "Aborted with nested exception", "Thread aborted with nested exception while executing AbortsNested"},
    };
    for (const auto& c : cases) {
        capture_.output().Clear();
        std::thread::id callbackThread;
        auto worker =
            ThreadUtility::RunMethodInThread({c.name, c.target}, [&] { callbackThread = std::this_thread::get_id(); });
        EXPECT_EQ(worker.Name(), c.name);
        // The worker writes callbackThread without a lock, so it may be read only after this join.
        worker.Join();
        EXPECT_FALSE(worker.IsAlive());
        // A default id means that the callback never ran. It has to run for the failing and
        // aborted targets too, not just after success.
        EXPECT_NE(callbackThread, std::thread::id()) << c.name;
        EXPECT_NE(callbackThread, std::this_thread::get_id()) << c.name;
        const auto infos = capture_.output().Messages(Severity::Info);
        ASSERT_EQ(infos.size(), 2u) << c.name;
        EXPECT_EQ(infos[0], std::string("[Thread / ") + c.name + "] Started");
        EXPECT_EQ(infos[1], std::string("[Thread / ") + c.name + "] Result: " + c.result);
        const auto errors = capture_.output().Messages(Severity::Error);
        if (c.error) {
            ASSERT_EQ(errors.size(), 1u) << c.name;
            EXPECT_EQ(errors[0], c.error);
        } else {
            EXPECT_TRUE(errors.empty()) << c.name;
        }
    }
}

// A null target gives one error line and neither "Started" nor "Result", and the completion
// callback is skipped. The returned handle can still be joined and named.
TEST_F(ThreadUtilityTest, MissingTargetIsReportedWithoutTouchingIt) {
    bool called = false;
    auto named = ThreadUtility::RunMethodInThread({"Download", nullptr}, [&] { called = true; });
    named.Join();
    auto unnamed = ThreadUtility::RunMethodInThread({}, [&] { called = true; });
    unnamed.Join();
    EXPECT_EQ(named.Name(), "Download");
    EXPECT_EQ(unnamed.Name(), "(no target)");
    EXPECT_FALSE(called);
    EXPECT_EQ(capture_.output().Messages(Severity::Error),
              (std::vector<std::string>{"Target method passed to the thread is null",
                                        "Target method passed to the thread is null"}));
    EXPECT_TRUE(capture_.output().Messages(Severity::Info).empty());
}

TEST_F(ThreadUtilityTest, AsyncTargetsAreAwaitedOnTheWorker) {
    struct Case {
        const char* name;
        std::function<std::future<void>()> target;
        const char* result;
        bool error;
    };
    // AsyncOk returns a deferred future, whose body runs only when something waits on it. The
    // promise in AsyncBroken dies without a value, so waiting on its future throws a
    // broken-promise error.
    const Case cases[] = {
        {"AsyncOk", [] { return std::async(std::launch::deferred, [] {}); }, "Success", false},
        {"AsyncCancelled",
         [] {
             // The future shares its state with the promise, so the stored exception survives the
             // end of this local. Cancellation has a result text of its own and logs no error.
             std::promise<void> promise;
             promise.set_exception(std::make_exception_ptr(Talvex::TaskCancelledException()));
             return promise.get_future();
         },
         "Async task cancelled.", false},
        {"AsyncFails", [] { return std::async(std::launch::async, [] { throw std::logic_error("bad"); }); },
         "Unexpected error", true},
        {"AsyncBroken", [] { return std::promise<void>().get_future(); }, "Unexpected error", true},
    };
    for (const auto& c : cases) {
        capture_.output().Clear();
        std::atomic<bool> called{false};
        ThreadUtility::RunMethodInThreadAsync({c.name, c.target}, [&] { called = true; }).Join();
        EXPECT_TRUE(called.load()) << c.name;
        EXPECT_EQ(capture_.output().Messages(Severity::Info).back(),
                  std::string("[Thread / ") + c.name + "] Result: " + c.result);
        EXPECT_EQ(capture_.output().Messages(Severity::Error).size(), c.error ? 1u : 0u) << c.name;
    }
}

TEST_F(ThreadUtilityTest, WorkerResultReachesTheMainThreadThroughTheDispatcher) {
    int result = 0;
    ThreadUtility::RunMethodInThread({"Compute",
                                      [&result] {
                                          const int computed = 6 * 7;
                                          // The value is copied because the worker's local is gone
                                          // by the time the callback runs; result belongs to the
                                          // test and outlives the dispatch.
                                          ThreadUtility::ExecuteOnMainThread(
                                              [&result, computed] { result = computed; });
                                      }})
        .Join();
    // Still 0 after the join: the worker has posted the assignment but not performed it.
    EXPECT_EQ(result, 0);
    ThreadUtility::InvokeAwaitingCallbacks();
    EXPECT_EQ(result, 42);
}

}  // namespace
