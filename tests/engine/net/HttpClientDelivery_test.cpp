/*
 * Checks when, where and how often HttpClient answers its callbacks. Send and Cancel return
 * without answering; a result is posted to MainThreadQueue, and the callback runs when the test
 * thread drains it, either directly or through PumpUntil. The tests use this gap to act on a
 * request while the server holds it, while its result is queued, or after delivery. Answers
 * collects results by request id, so a missing or a second answer shows up. The last tests cover
 * what happens to requests in flight when a client is destroyed, the process state is reset or the
 * process exits.
 */
#include "engine/core/MainThreadQueue.h"
#include "engine/core/ProcessState.h"
#include "engine/net/HttpClient.h"
#include "tests/engine/net/NetTestSupport.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using engine::MainThreadQueue;
using engine::net::HttpClient;
using engine::net::HttpError;
using engine::net::HttpRequest;
using engine::net::HttpResponse;
using engine::net::RequestId;
using net_test::PumpUntil;
using testing_support::HttpReply;
using testing_support::HttpTestServer;
using namespace std::chrono_literals;

// Every answer a callback received, by request.
struct Answers {
    // Guards both containers below.
    std::mutex mutex;
    std::map<RequestId, std::vector<HttpResponse>> byId;
    std::vector<std::thread::id> threads;

    // Takes a pointer because the id is known only after Send has returned, when the callback
    // already exists. The id is read when the callback runs, so the variable must stay alive and
    // be assigned before the queue is drained.
    HttpClient::Callback For(RequestId* id) {
        return [this, id](HttpResponse response) {
            std::lock_guard lock(mutex);
            byId[*id].push_back(std::move(response));
            threads.push_back(std::this_thread::get_id());
        };
    }
    // Counts answers and not requests, so a request answered twice raises the total by two.
    std::size_t Count() {
        std::lock_guard lock(mutex);
        std::size_t total = 0;
        for (const auto& [id, list] : byId) total += list.size();
        return total;
    }
};

// The delay keeps a request in flight long enough for a test to cancel it or drop its client
// first.
HttpReply Slow() {
    auto reply = HttpReply::Text("late");
    reply.delay = 5s;
    return reply;
}

// Linux lists one entry per thread of the process in this directory.
std::size_t ThreadsInProcess() {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator{}));
}

class HttpDeliveryTest : public net_test::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        server.Route("/ok", HttpReply::Text("fine"));
        server.Route("/slow", Slow());
    }

    HttpTestServer server;
    HttpClient client;
    Answers answers;
};

TEST_F(HttpDeliveryTest, ResultsRunOnlyWhenTheMainThreadDrainsTheQueue) {
    RequestId fetched = 0;
    RequestId refused = 0;
    fetched = client.Send(HttpRequest::Get(server.Url("/ok")), answers.For(&fetched));
    // This address is refused without asking a server, yet its answer has to take the same way
    // through the queue.
    refused = client.Send(HttpRequest::Get("ftp://127.0.0.1/x"), answers.For(&refused));
    EXPECT_EQ(answers.Count(), 0u) << "nothing is answered inside Send";

    // Waits for both results to be posted without running them, which PumpUntil would do.
    ASSERT_TRUE(net_test::WaitQueued(2));
    EXPECT_EQ(answers.Count(), 0u) << "results wait in the queue";
    // A request counts as pending until its callback has run, not just until its result is there.
    EXPECT_EQ(client.Pending(), 2u);
    MainThreadQueue::Drain();
    ASSERT_EQ(answers.Count(), 2u);
    EXPECT_TRUE(answers.byId[fetched].front().ok());
    EXPECT_EQ(answers.byId[refused].front().error, HttpError::RefusedUrl);
    for (auto thread : answers.threads) EXPECT_EQ(thread, std::this_thread::get_id());
    EXPECT_EQ(client.Pending(), 0u);
    // Without a callback nobody could be answered, so no request is made and no id is given out.
    EXPECT_EQ(client.Send(HttpRequest::Get(server.Url("/ok")), nullptr), engine::net::kNoRequest);
}

TEST_F(HttpDeliveryTest, ACancelledRequestAnswersCancelledExactlyOnce) {
    enum class When { InFlight, ResultQueued, AfterDelivery, Twice };
    for (When when : {When::InFlight, When::ResultQueued, When::AfterDelivery, When::Twice}) {
        SCOPED_TRACE(static_cast<int>(when));
        // Each round starts with an empty queue, so WaitQueued(1) below can only be met by this
        // round's result.
        MainThreadQueue::Clear();
        RequestId id = 0;
        // Answers and server requests add up over the rounds, so each round compares with the
        // counts at its start.
        const auto countBeforeSend = answers.Count();
        const auto seenBefore = server.Requests().size();
        // The slow route leaves time to cancel before there is a result; the other two cases need
        // a result that comes quickly.
        const char* path = when == When::InFlight || when == When::Twice ? "/slow" : "/ok";
        id = client.Send(HttpRequest::Get(server.Url(path)), answers.For(&id));
        ASSERT_TRUE(server.WaitForRequests(seenBefore + 1, 10s));
        if (when == When::ResultQueued) {
            // A successful result is already waiting here, and the cancel must still replace it.
            ASSERT_TRUE(net_test::WaitQueued(1)) << "the answer is posted but not run";
        }
        if (when == When::AfterDelivery) {
            ASSERT_TRUE(PumpUntil([&] { return answers.Count() > countBeforeSend; }));
        }
        const auto countBefore = answers.Count();
        client.Cancel(id);
        if (when == When::Twice) client.Cancel(id);
        EXPECT_EQ(answers.Count(), countBefore) << "nothing is answered inside Cancel";
        // Also keeps id alive until the callback that points to it has run, since id belongs to
        // this round.
        ASSERT_TRUE(PumpUntil([&] { return client.Pending() == 0; }));
        // A few more frames, in which a second answer would show.
        for (int frame = 0; frame < 50; ++frame) {
            MainThreadQueue::Drain();
            std::this_thread::sleep_for(1ms);
        }
        std::lock_guard lock(answers.mutex);
        ASSERT_EQ(answers.byId[id].size(), 1u);
        // An answer already delivered stands; cancelling afterwards neither changes it nor adds
        // another.
        const auto expected = when == When::AfterDelivery ? HttpError::None : HttpError::Cancelled;
        EXPECT_EQ(answers.byId[id].front().error, expected);
        if (expected == HttpError::Cancelled) {
            // Holds even for ResultQueued, where the server had already replied: nothing of that
            // reply may show through.
            EXPECT_EQ(answers.byId[id].front().status, 0);
        }
    }
    client.Cancel(987654);  // unknown: nothing happens
    MainThreadQueue::Drain();
}

TEST_F(HttpDeliveryTest, CancelAllAnswersEveryPendingRequest) {
    // Sized up front because the callbacks keep pointers to the elements; growing the vector would
    // leave them dangling.
    std::vector<RequestId> ids(6);
    for (auto& id : ids) id = client.Send(HttpRequest::Get(server.Url("/slow")), answers.For(&id));
    // Waits until the server has seen all six, so that the cancel meets requests really in flight.
    ASSERT_TRUE(server.WaitForRequests(ids.size(), 10s));
    client.CancelAll();
    ASSERT_TRUE(PumpUntil([&] { return client.Pending() == 0; }));
    ASSERT_EQ(answers.Count(), ids.size());
    for (auto id : ids) EXPECT_EQ(answers.byId[id].front().error, HttpError::Cancelled);
}

TEST_F(HttpDeliveryTest, ManyRequestsRunTogetherOnTheOneWorker) {
    constexpr std::size_t kRequests = 24;
    // The gate answers only once every request is inside it, so this passes only when all run at once.
    struct Gate {
        std::mutex mutex;
        std::condition_variable all;
        std::size_t inside = 0;
    };
    // Shared with the handler because the server belongs to the fixture and outlives this test
    // body.
    auto gate = std::make_shared<Gate>();
    server.Route("/gate", [gate](const testing_support::RecordedRequest&) {
        std::unique_lock lock(gate->mutex);
        ++gate->inside;
        gate->all.notify_all();
        // The 24th arrival makes the condition true and wakes the rest. If fewer get in at once,
        // those inside give up after 10 s and answer "alone", which fails the check on the body
        // instead of hanging.
        const bool together = gate->all.wait_for(lock, 10s, [&] { return gate->inside >= kRequests; });
        return HttpReply::Text(together ? "together" : "alone");
    });
    net_test::Fetch(client, HttpRequest::Get(server.Url("/ok")));  // the worker and a connection exist
    // Taken after a first request, so threads the client starts only once are already in the
    // count.
    const auto threadsBefore = ThreadsInProcess();

    std::vector<RequestId> ids(kRequests);
    for (auto& id : ids) id = client.Send(HttpRequest::Get(server.Url("/gate")), answers.For(&id));
    // The extra one is the warm-up request, which the server has counted as well: 25 in all.
    ASSERT_TRUE(server.WaitForRequests(kRequests + 1, 10s));
    EXPECT_EQ(ThreadsInProcess(), threadsBefore) << "no thread per request";
    ASSERT_TRUE(PumpUntil([&] { return answers.Count() == kRequests; }));
    for (auto id : ids) EXPECT_EQ(answers.byId[id].front().body, "together");
}

TEST_F(HttpDeliveryTest, SendAndCancelFromManyThreads) {
    constexpr int kThreads = 8;
    constexpr int kEach = 12;
    constexpr int kTotal = kThreads * kEach;
    auto brief = HttpReply::Text("soon");
    brief.delay = 50ms;
    server.Route("/brief", brief);
    // Written by the main thread only (the callbacks); read once everything has answered.
    std::vector<std::vector<HttpError>> outcomes(kTotal);
    // Chars and not bools, because vector<bool> packs neighbours into one word and senders writing
    // different slots would then race.
    std::vector<char> cancelled(kTotal, 0);  // each sender writes only its own slots

    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // Gives each request its own slot: thread 2 with i = 5 gets 2 * 12 + 5 = 29.
                const int slot = t * kEach + i;
                const char* path = i % 3 == 0 ? "/brief" : "/ok";
                const RequestId id = client.Send(HttpRequest::Get(server.Url(path)), [&outcomes, slot](HttpResponse r) {
                    outcomes[slot].push_back(r.error);
                });
                // Even requests are cancelled and every third is slow, so cancels meet both kinds:
                // i = 0 is slow and i = 2 is quick.
                if (i % 2 == 0) {
                    client.Cancel(id);
                    cancelled[slot] = 1;
                }
            }
        });
    }
    std::atomic<int> running{kThreads};
    // Joining would block the main thread, which has to pump, so another thread does it. It sets
    // running to 0 in one step after all senders have ended; only then does an empty Pending mean
    // that nothing more will come.
    std::thread joiner([&] {
        for (auto& sender : senders) sender.join();
        running = 0;
    });
    // The main thread pumps while the others send.
    EXPECT_TRUE(PumpUntil([&] { return running.load() == 0 && client.Pending() == 0; }));
    // Reached even when the pumping ran out of time, because that check is not fatal. Leaving the
    // test with this thread unjoined would end the process.
    joiner.join();
    for (int slot = 0; slot < kTotal; ++slot) {
        SCOPED_TRACE(slot);
        ASSERT_EQ(outcomes[slot].size(), 1u);
        EXPECT_EQ(outcomes[slot].front(), cancelled[slot] ? HttpError::Cancelled : HttpError::None);
    }
}

TEST_F(HttpDeliveryTest, AClientThatGoesDropsWhatItHadInFlight) {
    auto doomed = std::make_unique<HttpClient>();
    // Each callback holds a copy, so the use count tells whether the client still keeps any of
    // them: 1 here plus 5 while all are held.
    auto token = std::make_shared<int>(0);
    std::atomic<int> calls{0};
    for (int i = 0; i < 4; ++i) {
        doomed->Send(HttpRequest::Get(server.Url("/slow")), [token, &calls](HttpResponse) { ++calls; });
    }
    // This one answers quickly, so the client goes with four requests in flight and one result
    // already queued.
    doomed->Send(HttpRequest::Get(server.Url("/ok")), [token, &calls](HttpResponse) { ++calls; });
    ASSERT_TRUE(server.WaitForRequests(5, 10s));
    ASSERT_TRUE(net_test::WaitQueued(1)) << "the quick answer is queued";

    doomed.reset();
    // Checked before the queue is drained, so the destructor itself must release even the callback
    // of the queued result.
    EXPECT_EQ(token.use_count(), 1) << "the callbacks were released";
    // Whatever is still in the queue must no longer reach a callback.
    MainThreadQueue::Drain();
    EXPECT_EQ(calls.load(), 0);
}

TEST_F(HttpDeliveryTest, TheSharedClientStopsAtAProcessResetAndStartsAgain) {
    std::atomic<int> calls{0};
    HttpClient::Shared().Send(HttpRequest::Get(server.Url("/slow")), [&](HttpResponse) { ++calls; });
    ASSERT_TRUE(server.WaitForRequests(1, 10s));
    // Drops the pending request without answering it, not even as cancelled.
    engine::ProcessState::ResetAll();
    MainThreadQueue::Drain();
    EXPECT_EQ(calls.load(), 0);

    // Shared() has to give a working client again after the reset.
    const auto again = net_test::Fetch(HttpClient::Shared(), HttpRequest::Get(server.Url("/ok")));
    EXPECT_TRUE(again.ok());
    // Stops the shared client before the fixture takes its server down.
    HttpClient::ShutdownShared();
}

TEST_F(HttpDeliveryTest, AProcessExitsCleanlyWithARequestInFlight) {
    testing_support::TempDir dir;
    const auto output = dir / "output.txt";
    // The pipe below carries only the probe's input, so its output and errors go to a file.
    const std::string command = testing_support::BuiltProgram("net_exit_probe").string() + " " + server.Url("/slow") +
                                " > " + output.string() + " 2>&1";
    FILE* probe = ::popen(command.c_str(), "w");
    ASSERT_NE(probe, nullptr);
    // Kept for later instead of asserted, so that the probe is still told to exit and is waited
    // for when the request never arrives.
    const bool arrived = server.WaitForRequests(1, 15s);
    std::fputs("exit\n", probe);
    // Closes the pipe and waits for the child. A status of 0 means it exited by itself with code 0
    // and was not killed by a signal. The output file is complete only after this.
    const int status = ::pclose(probe);
    EXPECT_TRUE(arrived) << "the request was in flight";
    EXPECT_EQ(status, 0);
    std::ifstream in(output);
    const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(printed, "") << "no callback, no complaint at exit";
}

}  // namespace
