/*
 * Sets up a complete game in a temporary data folder and steps it until enough levels have
 * finished. Two probe systems registered around the physics share one PhysicsProbe: the first
 * stamps the clock, the second adds the elapsed time. The driver's results arrive through a
 * subscription, which is what ends PlayLevels.
 */
#include "bench/game/GameBenchRun.h"

#include <random>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SettingsStore.h"
#include "platform/PrivacyPopup.h"

namespace bench_game {

namespace {

struct ProbeStart : engine::WorldSystem {
    explicit ProbeStart(GameBenchRun::PhysicsProbe& p) : probe(&p) {}
    void FixedStep(float) override { probe->start = std::chrono::steady_clock::now(); }
    GameBenchRun::PhysicsProbe* probe;
};

struct ProbeEnd : engine::WorldSystem {
    explicit ProbeEnd(GameBenchRun::PhysicsProbe& p) : probe(&p) {}
    void FixedStep(float) override {
        probe->seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - probe->start).count();
    }
    GameBenchRun::PhysicsProbe* probe;
};

}  // namespace

GameBenchRun::GameBenchRun(int levelIndex, bool presented) {
    dir_ = std::filesystem::temp_directory_path() / ("tp-game-bench-" + std::to_string(std::random_device{}()));
    physics_ = std::make_unique<PhysicsProbe>();
    host_ = std::make_unique<game::GameHost>(
        Talvex::HostOptions{.folders = {.data = dir_}},
        game::WorldSetup{
            .beforePhysics = [this](engine::World& w) { w.AddSystem(std::make_unique<ProbeStart>(*physics_)); },
            .afterPhysics = [this](engine::World& w) { w.AddSystem(std::make_unique<ProbeEnd>(*physics_)); }});
    world().SetPresented(presented);
    platform::PrivacyPopup::SetScript({.acceptAtOnce = true});  // a fresh installation: consent answered at once
    engine::Settings::Get().SetInt("Level", levelIndex);
    engine::GameObject* driver = world().CreateObject("Autoplay");
    // Finishing a level reloads the scene; the driver has to survive that to play the next one.
    driver->DontDestroyOnLoad();
    driver->AddComponent<game::AutoplayDriver>();
    finished_ = game::AutoplayDriver::onLevelFinished.Subscribe(
        [this](const game::AutoplayResult& r) { results_.push_back(r); });
    host_->LoadScene();
}

GameBenchRun::~GameBenchRun() {
    // The event is static and its callback captures this, so the subscription goes first. The host
    // follows while its folder and the probe still exist.
    finished_ = {};
    host_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void GameBenchRun::Step(double seconds) { host_->Step(seconds); }

void GameBenchRun::PlayLevels(size_t count, double maxSeconds) {
    // The time limit counts from this call, but count is the total since construction: after one
    // finished level, PlayLevels(1) returns without stepping.
    const double end = world().time().time + maxSeconds;
    while (results_.size() < count && world().time().time < end) Step();
}

}  // namespace bench_game
