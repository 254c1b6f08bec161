#pragma once
// Drives HTTP client tests the way the host does: results only arrive when the main-thread queue
// is drained, which these helpers do (one "frame" per millisecond) until an answer is in.
#include "engine/core/MainThreadQueue.h"
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace net_test {

using namespace std::chrono_literals;

template <class Done>
bool PumpUntil(Done done, std::chrono::milliseconds limit = 15s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        engine::MainThreadQueue::Drain();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Waits, without draining, until `count` callbacks are queued for the main thread.
inline bool WaitQueued(std::size_t count, std::chrono::milliseconds limit = 15s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (engine::MainThreadQueue::Pending() < count) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Sends `request` and pumps until its one answer arrives.
inline engine::net::HttpResponse Fetch(engine::net::HttpClient& client, engine::net::HttpRequest request) {
    std::optional<engine::net::HttpResponse> answer;
    client.Send(std::move(request), [&](engine::net::HttpResponse response) { answer = std::move(response); });
    EXPECT_TRUE(PumpUntil([&] { return answer.has_value(); })) << "no answer arrived";
    return answer.value_or(engine::net::HttpResponse{});
}

class ClientTest : public ::testing::Test {
protected:
    void SetUp() override { engine::MainThreadQueue::Clear(); }
    void TearDown() override { engine::MainThreadQueue::Clear(); }
};

}  // namespace net_test
