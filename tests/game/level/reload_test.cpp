/*
 * Runs whole scene reloads and checks what survives them. The fixture installs a scene loader that
 * builds a fresh scene and level manager on each load, so Restart, LoadNextLevel and the collect
 * button go through a real reload. The stored level and the process-wide notifications outlive a
 * scene, while its objects and scheduled work must not. A reload takes place at the end of a
 * frame, so tests step on before they look.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Content.h"
#include "tests/game/level/GameTestScene.h"

using namespace engine;
using game::LevelManager;
using testing_support::StepSeconds;

namespace {

// Adds 1 for each event whose state is "Start". at() throws if an event has no "State_" entry, so
// every recorded event must carry one.
int CountStarts() {
    int n = 0;
    for (const auto& e : Zentari::HyperCasual::AnalyticsManager::RecordedEvents())
        n += e.parameters.at("State_") == "Start";
    return n;
}

// The game scene in miniature, rebuilt on every load.
struct ReloadFixture : ::testing::Test {
    int provider = 0;
    World world;
    // Points to the newest build, which is owned by the list below; null until the first load.
    game_test::GameTestScene* scene = nullptr;
    // Older builds are kept, so the size is the number of loads so far. Holding them by pointer
    // keeps their addresses stable when the list grows.
    std::vector<std::unique_ptr<game_test::GameTestScene>> builds;

    void SetUp() override {
        game_test::ResetProcessState();
        provider = Content::AddProvider([](std::string_view path) -> std::optional<std::string> {
            if (path == "reload_levels/L.json") return R"({"name": "Level"})";
            return std::nullopt;
        });
        Content::ClearCache();
        World::SetSceneLoader([this](World& w, const std::string&) {
            builds.push_back(std::make_unique<game_test::GameTestScene>(w));
            scene = builds.back().get();
            scene->BuildAll();
            // With a single level in the list every stored index wraps to it, so tests can use any
            // progress value.
            w.CreateObject("LevelManager")->AddComponent<LevelManager>()->levels = {TemplateRef{"reload_levels/L"}};
        });
    }
    void TearDown() override {
        // The loader is process-wide and holds this fixture's address, so it is replaced before
        // the fixture goes away.
        World::SetSceneLoader([](World&, const std::string&) {});
        Content::RemoveProvider(provider);
    }
};

TEST_F(ReloadFixture, RetryKeepsTheStoredLevelAndReportsANewStart) {
    Settings::Get().SetInt("Level", 2);
    world.LoadSceneNow("game");
    world.Step(1.0 / 60);
    EXPECT_EQ(LevelManager::currentLevel, 2);
    EXPECT_EQ(CountStarts(), 1);
    game::UIManager::instance->Restart();
    // Restart only asks for the reload; a few frames are needed for it to happen and for the new
    // scene to start and report.
    StepSeconds(world, 0.1);
    EXPECT_EQ(builds.size(), 2u);
    EXPECT_EQ(Settings::Get().GetInt("Level"), 2);
    EXPECT_EQ(LevelManager::currentLevel, 2);
    EXPECT_EQ(CountStarts(), 2);
}

TEST_F(ReloadFixture, NextLevelAdvancesTheStoredIndex) {
    Settings::Get().SetInt("Level", 2);
    world.LoadSceneNow("game");
    world.Step(1.0 / 60);
    game::UIManager::instance->LoadNextLevel();
    StepSeconds(world, 0.1);
    EXPECT_EQ(Settings::Get().GetInt("Level"), 3);
    EXPECT_EQ(LevelManager::currentLevel, 3);
}

TEST_F(ReloadFixture, CollectOnTheLevelCompleteScreenAdvancesOnceAndReloads) {
    world.LoadSceneNow("game");
    world.Step(1.0 / 60);
    scene->complete->Show();
    scene->complete->OnClickCollect();
    scene->complete->OnClickCollect();  // a second tap before the reload
    StepSeconds(world, 0.1);
    // Nothing was stored, so the run began at 0. One advance gives 1; counting the second tap
    // would give 2.
    EXPECT_EQ(Settings::Get().GetInt("Level"), 1);
    EXPECT_EQ(builds.size(), 2u);
}

TEST_F(ReloadFixture, ScreenScheduledBeforeAReloadNeverReachesTheNewScene) {
    world.LoadSceneNow("game");
    world.Step(1.0 / 60);
    // The screen is due three seconds from now, but the restart replaces the scene first. Four
    // seconds pass the due time, when a leftover timer would open the new scene's screen.
    game::UIManager::instance->LevelComplete();
    game::UIManager::instance->Restart();
    StepSeconds(world, 4);
    // Makes sure that scene now means the second build before it is examined.
    ASSERT_EQ(builds.size(), 2u);
    EXPECT_FALSE(scene->CompleteShown());
    ASSERT_TRUE(game::UILevelComplete::instance);
    EXPECT_FALSE(game::UILevelComplete::instance->shown());
}

TEST_F(ReloadFixture, ProcessWidePointersReadEmptyOnceTheirSceneIsGone) {
    world.LoadSceneNow("game");
    world.Step(1.0 / 60);
    // A Ref kept across the reload must turn empty when its object is destroyed, rather than point
    // at freed memory.
    const engine::Ref<game::UIManager> oldManager = game::UIManager::instance;
    game::LevelManager::LoadScene();
    world.Step(1.0 / 60);  // the reload, at the end of this frame
    world.Step(1.0 / 60);  // the new scene starts
    EXPECT_FALSE(oldManager);
    EXPECT_TRUE(game::UIManager::instance);
    // Raising the process-wide notifications after a reload reaches only the live scene.
    game::UIManager::onWheelPressed.Raise();
    game::LevelManager::onLevelLoaded.Raise();
    StepSeconds(world, 0.1);
    // Read through instance, so the check is on the player of the scene now loaded.
    EXPECT_TRUE(game::PlayerReferences::instance->countDown);
}

}  // namespace
