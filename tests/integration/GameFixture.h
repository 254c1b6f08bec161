#pragma once
// The real game, started as the program starts it (the game's host), in a
// fresh data directory, stepped on a virtual clock, with the autoplay driver
// on a persistent object.
#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Notification.h"
#include "engine/core/World.h"
#include "game/autoplay/AutoplayDriver.h"
#include "game/host/GameHost.h"
#include "tests/support/TempDir.h"

namespace integration {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Stores the level to play (0-based), then builds the game scene.
    void StartAtLevel(int levelIndex, bool withDriver = true);
    // Steps 1/60 s frames until `done` holds or `seconds` of game time pass; returns whether it held.
    bool RunUntil(const std::function<bool()>& done, double seconds);
    void RunFor(double seconds);
    // Plays until the driver reports the attempt (after the collect or the retry).
    game::AutoplayResult PlayOne(double seconds = 200);

    int StoredLevel() const;

    testing_support::TempDir dir_{"tp-integration"};
    std::unique_ptr<game::GameHost> host_;
    engine::World* world_ = nullptr;
    game::AutoplayDriver* driver_ = nullptr;
    std::vector<game::AutoplayResult> results_;
    engine::Subscription finished_;
};

}  // namespace integration
