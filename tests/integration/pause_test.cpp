// The pause menu on the real game scene: the HUD's pause button stops the run's timer, the physics and
// the engine loops while delayed calls go on; resume carries on from where the run stood; restart
// reloads the same level.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SettingsStore.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/vehicle/PlayerVehicle.h"
#include "engine/vehicle/VehicleController.h"
#include "framework/utility/CInvoker.h"
#include "game/level/LevelManager.h"
#include "game/level/PlayerReferences.h"
#include "game/screens/UIPauseScreen.h"
#include "game/vehicle/TruckEvents.h"
#include "game/world/EngineSound.h"
#include "tests/integration/GameFixture.h"

namespace integration {
namespace {

constexpr int kTimedLevel = 2;  // the first level with a countdown

class Pause : public GameFixture {
protected:
    // Into a timed run with the countdown going, the truck rolling forwards.
    void StartRolling() {
        StartAtLevel(kTimedLevel);
        driver_->drive = false;  // it starts the level and touches the wheel once, then leaves the truck be
        ASSERT_TRUE(RunUntil([this] { return driver_->phase() == game::AutoplayDriver::Phase::Driving; }, 30));
        RunFor(1.5);  // the wheel is touched: the HUD swaps in the lives and the pause button
        refs_ = game::PlayerReferences::instance.get();
        vehicle_ = engine::vehicle::PlayerVehicle::Active();
        ASSERT_TRUE(refs_ && vehicle_ && vehicle_->rigidbody());
        ASSERT_GT(refs_->GameTimer, 0) << "the countdown runs";
        vehicle_->rigidbody()->SetVelocity(vehicle_->transform().forward() * 3.0f);
        RunFor(0.1);
    }
    bool Press(const std::string& path) {
        engine::GameObject* g = world_->Find(path);
        engine::ui::Button* b = g ? g->GetComponent<engine::ui::Button>() : nullptr;
        EXPECT_TRUE(b) << path;
        return b && b->Press();
    }
    // Frames of real time: the game clock may stand still.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) host_->Step(1.0 / 60.0);
    }
    game::UIPauseScreen* Screen() { return game::UIPauseScreen::instance.get(); }
    game::EngineSound* Sound() { return world_->FindObjectOfType<game::EngineSound>(); }

    game::PlayerReferences* refs_ = nullptr;
    engine::vehicle::VehicleController* vehicle_ = nullptr;
};

TEST_F(Pause, StopsTheTimerAndPhysicsButNotDelayedCalls) {
    StartRolling();
    ASSERT_TRUE(Screen());
    ASSERT_TRUE(Press("Canvas/Gameplay/Pause Group/Pause")) << "the HUD's pause button is live while driving";
    ASSERT_TRUE(Screen()->paused());
    EXPECT_TRUE(Screen()->isVisible());

    bool delayedRan = false;
    Talvex::CInvoker::InvokeDelayed([&delayedRan] { delayedRan = true; }, 1.0f, "");
    const float timer = refs_->GameTimer;
    const glm::vec3 position = vehicle_->transform().position();
    const double fixedTime = world_->time().fixedTime;
    Frames(180);  // three seconds of real time
    EXPECT_TRUE(delayedRan) << "delayed calls run on real time";
    EXPECT_FLOAT_EQ(refs_->GameTimer, timer) << "the run's timer holds";
    EXPECT_EQ(world_->time().fixedTime, fixedTime) << "no physics step";
    EXPECT_LT(glm::distance(vehicle_->transform().position(), position), 1e-4f) << "the truck holds";
    game::EngineSound* sound = Sound();
    ASSERT_TRUE(sound && sound->engineSource());
    EXPECT_FALSE(sound->engineSource()->isPlaying()) << "the engine loop holds with the clock";

    ASSERT_TRUE(Press("Canvas/Pause/Panel/Card/Resume"));
    EXPECT_FALSE(Screen()->paused());
    Frames(60);
    EXPECT_NEAR(refs_->GameTimer, timer - 1.0f, 0.05f) << "the countdown goes on from where it stood";
    EXPECT_GT(world_->time().fixedTime, fixedTime + 0.9);
    EXPECT_GT(glm::distance(vehicle_->transform().position(), position), 0.5f) << "the truck rolls on";
    EXPECT_TRUE(sound->engineSource()->isPlaying());
    Frames(30);
    EXPECT_FALSE(Screen()->isVisible()) << "the menu is gone once its hide has played";
}

TEST_F(Pause, RestartReloadsTheSameLevelWithTheClockRunning) {
    StartRolling();
    const game::LevelManager* before = game::LevelManager::instance.get();
    ASSERT_TRUE(Press("Canvas/Gameplay/Pause Group/Pause"));
    Frames(30);
    ASSERT_TRUE(Press("Canvas/Pause/Panel/Card/Restart"));
    EXPECT_FALSE(Press("Canvas/Pause/Panel/Card/Restart")) << "one reload only";
    Frames(2);
    EXPECT_NE(game::LevelManager::instance.get(), before) << "the scene was built anew";
    EXPECT_EQ(StoredLevel(), kTimedLevel);
    EXPECT_EQ(game::LevelManager::currentLevel, kTimedLevel);
    EXPECT_EQ(world_->time().timeScale, 1.0f);
    ASSERT_TRUE(Screen());
    EXPECT_FALSE(Screen()->paused());
    EXPECT_FALSE(Screen()->isVisible());
}

TEST_F(Pause, OnlyARunInPlayPauses) {
    StartAtLevel(kTimedLevel, false);
    RunFor(0.5);  // waiting for the first tap: nothing to pause
    ASSERT_TRUE(Screen());
    ASSERT_FALSE(game::TruckEvents::InPlay);
    Screen()->Pause();
    EXPECT_FALSE(Screen()->paused());
    EXPECT_EQ(world_->time().timeScale, 1.0f);
}

TEST_F(Pause, ALevelLoadWhilePausedLeavesTheClockRunning) {
    StartRolling();
    ASSERT_TRUE(Press("Canvas/Gameplay/Pause Group/Pause"));
    ASSERT_EQ(world_->time().timeScale, 0.0f);
    game::LevelManager::LoadScene();  // the scene goes from under the menu (an advert's end, a reload)
    Frames(2);
    EXPECT_EQ(world_->time().timeScale, 1.0f);
    ASSERT_TRUE(Screen());
    EXPECT_FALSE(Screen()->paused());
}

TEST_F(Pause, TheDriverCanHoldARunOnThePauseMenu) {
    StartAtLevel(0);
    driver_->pauseAfter = 6;
    ASSERT_TRUE(RunUntil([] { return game::UIPauseScreen::IsPaused(); }, 40)) << "the driver taps the button";
    EXPECT_GE(world_->time().time, 6.0);
    Frames(300);
    EXPECT_TRUE(game::UIPauseScreen::IsPaused()) << "and leaves the menu up";
    EXPECT_TRUE(results_.empty());
}

}  // namespace
}  // namespace integration
