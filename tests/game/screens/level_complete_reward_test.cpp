#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "game/economy/CoinsManager.h"
#include "game/level/LevelScoreTracker.h"
#include "tests/game/level/GameTestScene.h"

using namespace engine;
using testing_support::StepSeconds;

namespace {

// The game scene in miniature with the wallet, the score tracker and the
// screen's breakdown and reward labels, rebuilt on every load.
struct RewardFixture : ::testing::Test {
    int provider = 0;
    World world;
    std::vector<std::unique_ptr<game_test::GameTestScene>> builds;
    game_test::GameTestScene* scene = nullptr;
    ui::Text* breakdown = nullptr;
    ui::Text* reward = nullptr;

    void SetUp() override {
        game_test::ResetProcessState();
        Settings::Get().SetInt("Level", 2);
        provider = Content::AddProvider([](std::string_view path) -> std::optional<std::string> {
            if (path == "reward_levels/L.json") return R"({"name": "Level"})";
            return std::nullopt;
        });
        Content::ClearCache();
        World::SetSceneLoader([this](World& w, const std::string&) {
            builds.push_back(std::make_unique<game_test::GameTestScene>(w));
            scene = builds.back().get();
            scene->BuildAll();
            scene->refs->coinsText = game_test::UiObject(w, "Coins Text", scene->canvas)->AddComponent<ui::Text>();
            w.CreateObject("LevelManager")->AddComponent<game::LevelManager>()->levels = {
                TemplateRef{"reward_levels/L"}};
            w.CreateObject("CurrencyManager")->AddComponent<game::CoinsManager>()->uiRefs = scene->refs;
            w.CreateObject("LevelScoreTracker")->AddComponent<game::LevelScoreTracker>();
            breakdown = game_test::UiObject(w, "Score", scene->complete->panel.get())->AddComponent<ui::Text>();
            reward = game_test::UiObject(w, "Reward", scene->complete->panel.get())->AddComponent<ui::Text>();
            scene->complete->ScoreBreakDown = breakdown;
            scene->complete->rewardAmount = reward;
        });
    }
    void TearDown() override {
        World::SetSceneLoader([](World&, const std::string&) {});
        Content::RemoveProvider(provider);
    }
};

TEST_F(RewardFixture, TheScreenShowsTheBreakdownAndACollectCreditsItsTotalOnce) {
    Settings::Get().SetInt("Coin", 30);
    world.LoadSceneNow("game");
    world.Step(1.0 / 60);
    scene->player->TakeHit();
    scene->player->GameTimer = 60;
    scene->complete->Show();
    EXPECT_EQ(breakdown->text, "Level Complete:  + 100\nLives Left Bonus:  + 67\nTime Left Bonus:  + 50\n");
    EXPECT_EQ(reward->text, "217");
    EXPECT_EQ(scene->complete->TS, 217);

    scene->player->GameTimer = 10;  // the total is fixed when the screen shows
    scene->complete->OnClickCollect();
    scene->complete->OnClickCollect();  // a second tap before the reload
    EXPECT_EQ(Settings::Get().GetInt("Coin"), 247);
    StepSeconds(world, 0.1);
    ASSERT_EQ(builds.size(), 2u);
    EXPECT_EQ(Settings::Get().GetInt("Coin"), 247);
    EXPECT_EQ(scene->refs->coinsText->text, "247") << "the next scene's counter";
    EXPECT_EQ(Settings::Get().GetInt("Level"), 3);
}

}  // namespace
