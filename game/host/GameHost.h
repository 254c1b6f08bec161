#pragma once
// The game's process: the framework host with the game's identity and services, and the world that
// plays the game scene (physics, UI, the host's per-frame pump). The game program, the test
// fixtures and the benchmarks all start the game through it:
//
//   game::GameHost host({.folders = {.data = dataDir}});
//   host.LoadScene();
//   while (...) host.Step(1.0 / 50);
//
// Destroying it destroys the world first, then the host (services deinitialised, settings closed,
// every process-wide value reset), so a second GameHost in the same process starts clean.
#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/World.h"
#include "framework/host/Core.h"

namespace game {

struct WorldSetup {
    // Systems to add just before and just after the physics world (timing probes, say).
    std::function<void(engine::World&)> beforePhysics;
    std::function<void(engine::World&)> afterPhysics;
};

class GameHost {
public:
    static constexpr std::string_view kGameScene = "scenes/game";

    // `options.identity` is replaced by the game's own.
    explicit GameHost(Talvex::HostOptions options = {}, const WorldSetup& setup = {});
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    Talvex::Core& core() { return *core_; }
    engine::World& world() { return *world_; }

    // Builds the scene at once. Every problem in the content files is logged as a warning; false
    // when nothing could be built, or when the game scene has no level manager to play.
    bool LoadScene(std::string_view scene = kGameScene);
    void Step(double realSeconds) { world_->Step(realSeconds); }

    // The game's name, version and package id.
    static Talvex::ApplicationIdentity Identity();

private:
    std::unique_ptr<Talvex::Core> core_;
    std::unique_ptr<engine::World> world_;  // after core_: destroyed first
};

}  // namespace game
