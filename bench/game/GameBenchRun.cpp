#include "bench/game/GameBenchRun.h"

#include <random>
#include <string>

#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UISystem.h"
#include "framework/utility/ThreadUtility.h"

namespace bench_game {

GameBenchRun::GameBenchRun(int levelIndex) {
    dir_ = std::filesystem::temp_directory_path() / ("tp-game-bench-" + std::to_string(std::random_device{}()));
    Talvex::ThreadUtility::SetMainThreadId();
    engine::Log::SetConsoleEnabled(false);  // the bay logs every step of contact; measure the game, not the terminal
    engine::Settings::Open(dir_);
    engine::Settings::Get().SetInt("Level", levelIndex);
    world_ = std::make_unique<engine::World>();
    engine::PhysicsWorld::Of(*world_);
    engine::ui::UISystem::Of(*world_);
    engine::Content::InstallSceneLoader();
    engine::GameObject* host = world_->CreateObject("Autoplay");
    host->DontDestroyOnLoad();
    host->AddComponent<game::AutoplayDriver>();
    finished_ = game::AutoplayDriver::onLevelFinished.Subscribe(
        [this](const game::AutoplayResult& r) { results_.push_back(r); });
    world_->LoadSceneNow("scenes/game");
}

GameBenchRun::~GameBenchRun() {
    finished_ = {};
    world_.reset();
    engine::Settings::Close();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    engine::Log::SetConsoleEnabled(true);
}

void GameBenchRun::Step(double seconds) {
    world_->Step(seconds);
    Talvex::ThreadUtility::InvokeAwaitingCallbacks();
}

void GameBenchRun::PlayLevels(size_t count, double maxSeconds) {
    const double end = world_->time().time + maxSeconds;
    while (results_.size() < count && world_->time().time < end) Step();
}

}  // namespace bench_game
