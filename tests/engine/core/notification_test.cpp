/*
 * Checks notifications through subscribing, raising and unsubscribing, with handlers that record
 * their calls in a local list or counter. A subscription lasts as long as its token, unless the
 * token is released or an owner object is given, whose destruction then ends it. The last test
 * subscribes and raises from several threads at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/Notification.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

TEST(Notification, RaisesWithNoSubscribersAndInSubscriptionOrder) {
    Notification<int> n;
    n.Raise(1);
    std::vector<int> seen;
    auto a = n.Subscribe([&](int v) { seen.push_back(v * 10 + 1); });
    auto b = n.Subscribe([&](int v) { seen.push_back(v * 10 + 2); });
    n.Raise(3);
    EXPECT_EQ(seen, (std::vector<int>{31, 32}));
}

TEST(Notification, HandlersMayRemoveThemselvesAndOthersWhileRaised) {
    Notification<> n;
    std::vector<char> seen;
    Subscription a, b, c;
    a = n.Subscribe([&] {
        seen.push_back('a');
        a.Unsubscribe();  // itself
        c.Unsubscribe();  // a later one: must not run in this raise
    });
    b = n.Subscribe([&] {
        seen.push_back('b');
        n.Subscribe([&] { seen.push_back('x'); }).Release();  // added now: runs from the next raise
    });
    c = n.Subscribe([&] { seen.push_back('c'); });
    n.Raise();
    EXPECT_EQ(seen, (std::vector<char>{'a', 'b'}));
    seen.clear();
    // Without b this raise adds no further handler. With a and c already gone, only the one added
    // during the first raise is left, so the list is just 'x'.
    b.Unsubscribe();
    n.Raise();
    EXPECT_EQ(seen, (std::vector<char>{'x'}));
}

TEST(Notification, TokensAndOwnersEndSubscriptions) {
    Notification<> n;
    int calls = 0;
    {
        auto token = n.Subscribe([&] { ++calls; });
        n.Raise();
    }
    n.Raise();
    EXPECT_EQ(calls, 1);

    World world;
    GameObject* owner = world.CreateObject("owner");
    n.Subscribe(owner, [&] { ++calls; });
    n.Raise();
    EXPECT_EQ(calls, 2);
    world.Destroy(owner);
    world.Step(1.0 / 60);
    n.Raise();
    EXPECT_EQ(calls, 2) << "a destroyed owner's handler is never called";
    EXPECT_EQ(n.count(), 0u);

    // A token that outlives its notification is harmless.
    Subscription late;
    {
        Notification<> shortLived;
        late = shortLived.Subscribe([] {});
    }
    late.Unsubscribe();
}

TEST(Notification, SubscribeFromManyThreadsLosesNothing) {
    Notification<> n;
    std::atomic<int> calls{0};
    constexpr int kThreads = 4, kEach = 200;
    std::vector<std::thread> threads;
    // Sized before the threads start, so each thread appends only to its own inner list and needs
    // no lock. Keeping the tokens holds the subscriptions open for the final raise.
    std::vector<std::vector<Subscription>> tokens(kThreads);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                tokens[t].push_back(n.Subscribe([&] { ++calls; }));
                n.Raise();
            }
        });
    for (auto& th : threads) th.join();
    // The number of calls made by the concurrent raises depends on timing, so the count restarts
    // and a single raise counts the handlers: 4 * 200 = 800.
    calls = 0;
    n.Raise();
    EXPECT_EQ(calls.load(), kThreads * kEach);
}
