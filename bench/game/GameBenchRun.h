#pragma once
// The game as the program starts it (the game's host), headless on a virtual
// clock, with the autoplay driver, for the game's benchmarks.
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Notification.h"
#include "engine/core/World.h"
#include "game/autoplay/AutoplayDriver.h"
#include "game/host/GameHost.h"

namespace bench_game {

class GameBenchRun {
public:
    // A fresh data directory under the system's temp folder; the stored level set to levelIndex.
    // Not presented (as the headless program runs) unless a window draws it.
    explicit GameBenchRun(int levelIndex, bool presented = false);
    ~GameBenchRun();

    engine::World& world() { return host_->world(); }
    // Frames of one physics step each, as the headless program runs them.
    void Step(double seconds = 1.0 / 50.0);
    // Steps until the driver has reported `count` attempts (or `maxSeconds` of game time pass).
    void PlayLevels(size_t count, double maxSeconds = 1000);
    const std::vector<game::AutoplayResult>& results() const { return results_; }
    // Seconds spent in the physics world's fixed steps so far (timed by probes just before and after it).
    double physicsSeconds() const { return physics_->seconds; }

    struct PhysicsProbe {
        std::chrono::steady_clock::time_point start{};
        double seconds = 0;
    };

private:
    std::filesystem::path dir_;
    std::unique_ptr<PhysicsProbe> physics_;  // before the host: its systems point here
    std::unique_ptr<game::GameHost> host_;
    std::vector<game::AutoplayResult> results_;
    engine::Subscription finished_;
};

}  // namespace bench_game
