/*
 * Runs the game host for the integration tests and collects the result of every level attempt.
 * SetUp must come before StartAtLevel, which stores the level before loading the scene that is to
 * play it. All waiting goes through RunUntil, which counts the world's own time, not the wall
 * clock.
 */
#include "tests/integration/GameFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/SettingsStore.h"
#include "platform/PrivacyPopup.h"

namespace integration {

void GameFixture::SetUp() {
    host_ = std::make_unique<game::GameHost>(Talvex::HostOptions{.folders = {.data = dir_.path()}});
    world_ = &host_->world();
    // A fresh data folder is a fresh installation: the privacy popup is answered as it opens.
    platform::PrivacyPopup::SetScript({.acceptAtOnce = true});
    finished_ = game::AutoplayDriver::onLevelFinished.Subscribe(
        [this](const game::AutoplayResult& r) { results_.push_back(r); });
}

void GameFixture::TearDown() {
    // The subscription ends first because its callback writes into this fixture, and world_ is
    // cleared because the host owns the world.
    finished_ = {};
    world_ = nullptr;
    host_.reset();
}

void GameFixture::StartAtLevel(int levelIndex, bool withDriver) {
    engine::Settings::Get().SetInt("Level", levelIndex);
    if (withDriver) {
        engine::GameObject* host = world_->CreateObject("Autoplay");
        host->DontDestroyOnLoad();
        driver_ = host->AddComponent<game::AutoplayDriver>();
    }
    host_->LoadScene();
}

bool GameFixture::RunUntil(const std::function<bool()>& done, double seconds) {
    const double end = world_->time().time + seconds;
    while (world_->time().time < end) {
        if (done()) return true;
        host_->Step(1.0 / 60.0);
    }
    // Asked once more, so a condition met by the very last step still counts.
    return done();
}

void GameFixture::RunFor(double seconds) {
    RunUntil([] { return false; }, seconds);
}

game::AutoplayResult GameFixture::PlayOne(double seconds) {
    // Only results that arrive after this call count, so earlier attempts cannot satisfy the wait.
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
