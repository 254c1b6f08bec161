#include "tests/integration/GameFixture.h"

#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/SettingsStore.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UISystem.h"
#include "engine/vehicle/PlayerInput.h"
#include "framework/utility/ThreadUtility.h"
#include "game/vehicle/TruckEvents.h"

namespace integration {

void GameFixture::SetUp() {
    Talvex::ThreadUtility::SetMainThreadId();
    ASSERT_TRUE(engine::Settings::Open(dir_.path()));
    engine::Content::ClearIssues();
    engine::vehicle::PlayerInput::Reset();
    game::TruckEvents::InPlay = false;
    game::TruckEvents::notCollidable = false;
    world_ = std::make_unique<engine::World>();
    engine::PhysicsWorld::Of(*world_);
    engine::ui::UISystem::Of(*world_);
    engine::Content::InstallSceneLoader();
    finished_ = game::AutoplayDriver::onLevelFinished.Subscribe(
        [this](const game::AutoplayResult& r) { results_.push_back(r); });
}

void GameFixture::TearDown() {
    finished_ = {};
    world_.reset();
    engine::Settings::Close();
}

void GameFixture::StartAtLevel(int levelIndex, bool withDriver) {
    engine::Settings::Get().SetInt("Level", levelIndex);
    if (withDriver) {
        engine::GameObject* host = world_->CreateObject("Autoplay");
        host->DontDestroyOnLoad();
        driver_ = host->AddComponent<game::AutoplayDriver>();
    }
    world_->LoadSceneNow("scenes/game");
}

bool GameFixture::RunUntil(const std::function<bool()>& done, double seconds) {
    const double end = world_->time().time + seconds;
    while (world_->time().time < end) {
        if (done()) return true;
        world_->Step(1.0 / 60.0);
        Talvex::ThreadUtility::InvokeAwaitingCallbacks();
    }
    return done();
}

void GameFixture::RunFor(double seconds) {
    RunUntil([] { return false; }, seconds);
}

game::AutoplayResult GameFixture::PlayOne(double seconds) {
    const size_t before = results_.size();
    RunUntil([&] { return results_.size() > before; }, seconds);
    if (results_.size() == before) {
        ADD_FAILURE() << "the driver did not finish the level within " << seconds << " s";
        return {};
    }
    // Let the collect or retry reload the scene.
    RunFor(0.1);
    return results_.back();
}

int GameFixture::StoredLevel() const { return engine::Settings::Get().GetInt("Level", -1); }

}  // namespace integration
