/*
 * Checks when a social start-up counts as finished and whose handlers hear of it. No Init call
 * completes by itself: the world has to be stepped and the main-thread queue drained first.
 * Process-wide state is reset around the test and once more between its halves, so the held
 * start-up begins from nothing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <memory>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/ProcessState.h"
#include "engine/core/World.h"
#include "platform/EventLog.h"
#include "platform/SocialSdk.h"

namespace {

class Social : public ::testing::Test {
protected:
    void SetUp() override { engine::ProcessState::ResetAll(); }
    void TearDown() override {
        world_.reset();
        engine::ProcessState::ResetAll();
    }
    void Seconds(double s) {
        for (long i = 0; i < std::lround(s * 60); ++i) {
            world_->Step(1.0 / 60);
            engine::MainThreadQueue::Drain();
        }
    }
    std::unique_ptr<engine::World> world_ = std::make_unique<engine::World>();
};

TEST_F(Social, SocialInitialisationCompletesAtTheNextPumpForEveryWaitingHandler) {
    int completed = 0;
    platform::SocialSdk::Init({.appId = "social-secret"}, [&] { ++completed; });
    platform::SocialSdk::Init();
    platform::SocialSdk::Init({}, [&] { ++completed; });
    EXPECT_FALSE(platform::SocialSdk::IsInitialized());
    EXPECT_EQ(completed, 0);
    Seconds(0.1);
    EXPECT_TRUE(platform::SocialSdk::IsInitialized());
    EXPECT_EQ(completed, 2);
    for (const auto& e : platform::EventLog::EventsOf(platform::SocialSdk::kStandIn))
        EXPECT_EQ(e.ToJsonLine().find("social-secret"), std::string::npos);

    engine::ProcessState::ResetAll();
    platform::SocialSdk::SetScript({.holdInit = true});
    platform::SocialSdk::Init({}, [&] { ++completed; });
    Seconds(1);
    EXPECT_FALSE(platform::SocialSdk::IsInitialized());
    EXPECT_TRUE(platform::SocialSdk::ReleaseHeldInit());
    // No frame is stepped after the release, so the handler has run inside ReleaseHeldInit: two
    // calls from the first half plus this one make three.
    EXPECT_EQ(completed, 3);
}

}  // namespace
