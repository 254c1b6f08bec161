#include "apps/game/GameRun.h"

#include <chrono>

#include <fmt/format.h>

#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UISystem.h"
#include "framework/utility/ThreadUtility.h"
#include "game/level/LevelManager.h"
#include "game/level/PlayerReferences.h"
#include "game/vehicle/TruckEvents.h"

namespace app {

// Times the physics: one system just before the physics world in the fixed
// step and one just after it.
class PhysicsClock {
public:
    struct Begin : engine::WorldSystem {
        explicit Begin(PhysicsClock& c) : clock(&c) {}
        void FixedStep(float) override { clock->start = std::chrono::steady_clock::now(); }
        void PreUpdate() override { clock->lastFrameMs = clock->frameMs, clock->frameMs = 0; }
        PhysicsClock* clock;
    };
    struct End : engine::WorldSystem {
        explicit End(PhysicsClock& c) : clock(&c) {}
        void FixedStep(float) override {
            clock->frameMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - clock->start).count();
        }
        PhysicsClock* clock;
    };
    std::chrono::steady_clock::time_point start{};
    double frameMs = 0, lastFrameMs = 0;
};

std::string ResultLine(const game::AutoplayResult& r) {
    if (r.won) return fmt::format("level {}: won in {:.1f} s", r.level, r.seconds);
    const char* reason = r.stuck ? "Stuck"
                         : r.failState == game::LevelFailState::NoTime     ? "NoTime"
                         : r.failState == game::LevelFailState::FellOffMap ? "FellOffMap"
                                                                           : "NoLives";
    return fmt::format("level {}: failed ({}) after {:.1f} s", r.level, reason, r.seconds);
}

GameRun::GameRun(const Options& options, std::FILE* report) : options_(options), report_(report) {
    levelsWanted_ = options.levels.value_or(6);
}

GameRun::~GameRun() = default;

bool GameRun::Start() {
    clock_ = std::make_unique<PhysicsClock>();
    world_.AddSystem(std::make_unique<PhysicsClock::Begin>(*clock_));
    engine::PhysicsWorld::Of(world_);
    world_.AddSystem(std::make_unique<PhysicsClock::End>(*clock_));
    engine::ui::UISystem::Of(world_);

    if (options_.level) engine::Settings::Get().SetInt("Level", *options_.level - 1);
    if (options_.autoplay) {
        engine::GameObject* host = world_.CreateObject("Autoplay");
        host->DontDestroyOnLoad();
        host->AddComponent<game::AutoplayDriver>();
        levelFinished_ = game::AutoplayDriver::onLevelFinished.Subscribe(
            [this](const game::AutoplayResult& r) { OnLevelFinished(r); });
    }
    engine::Content::InstallSceneLoader();
    world_.LoadSceneNow(options_.scene);
    if (!engine::Content::Issues().empty()) {
        for (const engine::ContentIssue& issue : engine::Content::Issues())
            engine::Log::Warning("{}: {}: {}", issue.file, issue.path, issue.message);
        engine::Log::Warning("{} problem(s) in content files", engine::Content::Issues().size());
    }
    if (!game::LevelManager::instance) {
        engine::Log::Error("the scene '{}' has no LevelManager", options_.scene);
        return false;
    }
    return true;
}

void GameRun::Step(double seconds) {
    world_.Step(seconds);
    Talvex::ThreadUtility::InvokeAwaitingCallbacks();
}

void GameRun::OnLevelFinished(const game::AutoplayResult& result) {
    if (played_ >= levelsWanted_) return;
    ++played_;
    if (result.won) ++won_;
    std::fprintf(report_, "%s\n", ResultLine(result).c_str());
    std::fflush(report_);
}

void GameRun::PrintSummary() const {
    std::fprintf(report_, "autoplay: %d of %d levels won\n", won_, played_);
    std::fflush(report_);
}

int GameRun::ExitCode() const {
    if (!options_.autoplay) return 0;
    return played_ == levelsWanted_ && won_ == played_ ? 0 : 1;
}

double GameRun::physicsMs() const { return clock_ ? clock_->lastFrameMs : 0; }

std::string GameRun::StatusText() const {
    std::string s = fmt::format("level {}", game::LevelManager::currentLevel + 1);
    game::PlayerReferences* refs = game::PlayerReferences::instance.get();
    if (!refs) return s + " · loading";
    s += game::TruckEvents::InPlay ? " · in play" : " · not in play";
    s += fmt::format(" · {} hearts", refs->playerHealth);
    if (refs->GameTimer >= 0) s += fmt::format(" · {:.0f} s left", refs->GameTimer);
    if (options_.autoplay) s += fmt::format(" · autoplay {}/{} won", won_, played_);
    return s;
}

}  // namespace app
