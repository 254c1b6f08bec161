#include "apps/game/GameRun.h"

#include <chrono>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/ui/Button.h"
#include "game/level/LevelManager.h"
#include "game/level/PlayerReferences.h"
#include "game/vehicle/TruckEvents.h"
#include "platform/MediationSdk.h"
#include "platform/PrivacyPopup.h"
#include "platform/WebViewAds.h"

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
            clock->frameMs +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - clock->start).count();
        }
        PhysicsClock* clock;
    };
    std::chrono::steady_clock::time_point start{};
    double frameMs = 0, lastFrameMs = 0;
};

std::string ResultLine(const game::AutoplayResult& r) {
    if (r.won) return fmt::format("level {}: won in {:.1f} s", r.level, r.seconds);
    const char* reason = r.stuck                                           ? "Stuck"
                         : r.failState == game::LevelFailState::NoTime     ? "NoTime"
                         : r.failState == game::LevelFailState::FellOffMap ? "FellOffMap"
                                                                           : "NoLives";
    return fmt::format("level {}: failed ({}) after {:.1f} s", r.level, reason, r.seconds);
}

namespace {

// A fresh installation asks for consent at start, in a modal popup that holds the game. With the
// driver at the wheel, or headless, nobody else can answer it: this presses Accept, through the
// popup's own button, in the frame the popup opens.
class AcceptConsentPopup final : public engine::Component {
public:
    void Update() override {
        if (engine::ui::Button* accept = platform::PrivacyPopup::AcceptButton()) accept->Press();
    }
};

Talvex::HostOptions HostOptionsFor(const Options& options) {
    Talvex::HostOptions host;
    host.folders.data = options.dataDir;
    host.seed = options.seed;
    host.servicesUrl = options.services;
    return host;
}

}  // namespace

GameRun::GameRun(const Options& options, std::FILE* report)
    : options_(options),
      report_(report),
      clock_(std::make_unique<PhysicsClock>()),
      host_(HostOptionsFor(options),
            {.beforePhysics = [this](engine::World& w) { w.AddSystem(std::make_unique<PhysicsClock::Begin>(*clock_)); },
             .afterPhysics = [this](engine::World& w) { w.AddSystem(std::make_unique<PhysicsClock::End>(*clock_)); }}) {
    levelsWanted_ = options.levels.value_or(0);
}

GameRun::~GameRun() = default;

bool GameRun::Start() {
    // After the host: a new host starts the run's process-wide state afresh.
    if (options_.ads) platform::MediationSdk::SetScenario(*options_.ads);
    // A player at the window closes full-screen adverts with the panel's button; headless, or with the
    // driver at the wheel, they end as the scenario says.
    platform::MediationSdk::SetAttended(!options_.headless && !options_.autoplay);
    platform::WebViewAds::SetAttended(!options_.headless && !options_.autoplay);
    if (options_.level) engine::Settings::Get().SetInt("Level", *options_.level - 1);
    if (options_.autoplay || options_.headless) {
        engine::GameObject* answer = world().CreateObject("Consent Answer");
        answer->DontDestroyOnLoad();
        answer->AddComponent<AcceptConsentPopup>();
    }
    if (options_.autoplay) {
        engine::GameObject* driver = world().CreateObject("Autoplay");
        driver->DontDestroyOnLoad();
        game::AutoplayDriver* autoplay = driver->AddComponent<game::AutoplayDriver>();
        autoplay->collect = !options_.holdResults;
        autoplay->drive = !options_.idle;
        if (options_.pauseAt) autoplay->pauseAfter = static_cast<float>(*options_.pauseAt);
        levelFinished_ = game::AutoplayDriver::onLevelFinished.Subscribe(
            [this](const game::AutoplayResult& r) { OnLevelFinished(r); });
    }
    if (!host_.LoadScene(options_.scene)) return false;
    if (options_.autoplay && !game::LevelManager::instance) {
        engine::Log::Error("the scene '{}' has no levels to play", options_.scene);
        return false;
    }
    // Without --levels, autoplay plays each of the scene's levels once.
    if (!options_.levels && game::LevelManager::instance)
        levelsWanted_ = static_cast<int>(game::LevelManager::instance->levels.size());
    return true;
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
    if (holds()) return won_ == played_ ? 0 : 1;  // the held level, if any, is the only one played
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
