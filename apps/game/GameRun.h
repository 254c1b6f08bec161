#pragma once
// One run of the game program: the game's host (framework host and world)
// with the game scene, the optional autoplay driver and what it reports, and
// the figures the developer overlay shows. main() drives it headless or
// through the window.
#include <cstdio>
#include <memory>
#include <string>

#include "apps/game/Options.h"
#include "engine/core/Notification.h"
#include "engine/core/World.h"
#include "game/autoplay/AutoplayDriver.h"
#include "game/host/GameHost.h"

namespace app {

class PhysicsClock;

class GameRun {
public:
    explicit GameRun(const Options& options, std::FILE* report = stdout);
    ~GameRun();

    // Builds the scene; false when it could not be built.
    bool Start();
    // One frame.
    void Step(double seconds) { host_.Step(seconds); }

    engine::World& world() { return host_.world(); }
    // Autoplay: every level asked for has been played. Never in a run that holds its result screen or its
    // pause menu: that one stays there until --frames or the window ends it.
    bool autoplayDone() const { return options_.autoplay && !holds() && played_ >= levelsWanted_; }
    int played() const { return played_; }
    int won() const { return won_; }
    int levelsWanted() const { return levelsWanted_; }
    // Prints "autoplay: K of N levels won".
    void PrintSummary() const;
    int ExitCode() const;

    // Milliseconds the physics took in the last frame.
    double physicsMs() const;
    // "level 3 · in play · 2 hearts · 54 s left"
    std::string StatusText() const;

private:
    bool holds() const { return options_.holdResults || options_.pauseAt.has_value(); }
    void OnLevelFinished(const game::AutoplayResult& result);

    Options options_;
    std::FILE* report_;
    std::unique_ptr<PhysicsClock> clock_;  // before the host: the world's systems point here
    game::GameHost host_;
    engine::Subscription levelFinished_;
    int levelsWanted_ = 0;
    int played_ = 0;
    int won_ = 0;
};

// "level 3: won in 21.4 s", "level 3: failed (NoLives) after 12.0 s"
std::string ResultLine(const game::AutoplayResult& result);

}  // namespace app
