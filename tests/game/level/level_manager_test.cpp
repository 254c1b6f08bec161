#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Content.h"
#include "engine/ui/Graphic.h"
#include "game/level/LevelBasedObject.h"
#include "tests/game/level/GameTestScene.h"

using namespace engine;
using game::LevelManager;
using testing_support::LogCapture;
using testing_support::StepFrames;

namespace {

// Serves level templates "test_levels/L<i>" and "test_levels/A<i>" whose root is named after them.
class LevelTemplates {
public:
    LevelTemplates() {
        id_ = Content::AddProvider([](std::string_view path) -> std::optional<std::string> {
            constexpr std::string_view prefix = "test_levels/";
            if (!path.starts_with(prefix) || !path.ends_with(".json")) return std::nullopt;
            std::string name(path.substr(prefix.size(), path.size() - prefix.size() - 5));
            return R"({"name": ")" + name + R"("})";
        });
        Content::ClearCache();
    }
    ~LevelTemplates() { Content::RemoveProvider(id_); }

private:
    int id_;
};

std::vector<TemplateRef> Templates(const char* kind, int n) {
    std::vector<TemplateRef> out;
    for (int i = 0; i < n; ++i) out.push_back({std::string("test_levels/") + kind + std::to_string(i)});
    return out;
}

struct LevelFixture : ::testing::Test {
    LevelTemplates templates;
    World world;
    game_test::GameTestScene scene{world};
    LevelManager* manager = nullptr;

    void SetUp() override { game_test::ResetProcessState(); }

    LevelManager* MakeManager(int levelCount, int altCount = 0) {
        scene.BuildUi();
        for (int i = 0; i < 5; ++i) {
            GameObject* cell = game_test::UiObject(world, "Cell" + std::to_string(i), scene.canvas);
            scene.refs->levelProgressionImages.push_back(cell->AddComponent<ui::Image>());
            scene.refs->levelProgressionText.push_back(
                game_test::UiObject(world, "Label", cell)->AddComponent<ui::Text>());
        }
        GameObject* holder = world.CreateObject("LevelManager");
        manager = holder->AddComponent<LevelManager>();
        manager->levels = Templates("L", levelCount);
        manager->Altlevels = Templates("A", altCount);
        manager->level5PlusImage = {AssetName{"strip/g0"}, AssetName{"strip/g1"}, AssetName{"strip/g2"}};
        manager->currentLevelColor = {1, 0, 0, 1};
        manager->previousLevelColor = {0, 1, 0, 1};
        manager->nextLevelColor = {0, 0, 1, 1};
        return manager;
    }

    std::string Created() const { return manager->levelObject() ? manager->levelObject()->name() : ""; }
};

TEST_F(LevelFixture, FirstStartPlaysLevelZeroAndStoresIt) {
    MakeManager(6);
    int loaded = 0;
    auto sub = LevelManager::onLevelLoaded.Subscribe([&] { ++loaded; });
    world.Step(1.0 / 60);
    EXPECT_EQ(LevelManager::currentLevel, 0);
    EXPECT_EQ(Created(), "L0");
    EXPECT_TRUE(Settings::Get().HasKey("Level"));
    EXPECT_EQ(Settings::Get().GetInt("Level", -5), 0);
    EXPECT_EQ(loaded, 1);
}

TEST_F(LevelFixture, StoredIndexPastTheListWrapsButIsNeverRewritten) {
    Settings::Get().SetInt("Level", 43);
    MakeManager(40);
    world.Step(1.0 / 60);
    EXPECT_EQ(LevelManager::currentLevel, 43);
    EXPECT_EQ(manager->levelOrig, 3);
    EXPECT_EQ(Created(), "L3");
    EXPECT_EQ(Settings::Get().GetInt("Level"), 43);
    // The strip shows 41..44 and the milestone cell; 44 >= 40 so the milestone uses levelOrig / 5.
    EXPECT_EQ(manager->startValue, 40);
    const auto& labels = scene.refs->levelProgressionText;
    const auto& cells = scene.refs->levelProgressionImages;
    EXPECT_EQ(labels[0]->text, "41");
    EXPECT_EQ(labels[3]->text, "44");
    EXPECT_EQ(labels[4]->text, "");
    EXPECT_EQ(cells[4]->sprite.name, "strip/g0");
    EXPECT_EQ(cells[4]->color, glm::vec4(1));
    EXPECT_EQ(cells[2]->color, manager->previousLevelColor);  // 42 < 43
    EXPECT_EQ(cells[3]->color, manager->currentLevelColor);   // 43
}

TEST_F(LevelFixture, StripMilestoneUsesTheGroupWithinTheList) {
    Settings::Get().SetInt("Level", 7);
    MakeManager(20);
    world.Step(1.0 / 60);
    EXPECT_EQ(manager->startValue, 5);
    EXPECT_EQ(scene.refs->levelProgressionText[0]->text, "6");
    EXPECT_EQ(scene.refs->levelProgressionImages[4]->sprite.name, "strip/g1");
    EXPECT_EQ(scene.refs->levelProgressionImages[1]->color, manager->previousLevelColor);
    EXPECT_EQ(scene.refs->levelProgressionImages[2]->color, manager->currentLevelColor);  // 7
    EXPECT_EQ(scene.refs->levelProgressionImages[3]->color, manager->nextLevelColor);
}

TEST_F(LevelFixture, MissingMilestonePictureIsLoggedAndLeavesThePicture) {
    Settings::Get().SetInt("Level", 17);
    MakeManager(40);
    manager->level5PlusImage.resize(1);
    LogCapture log;
    world.Step(1.0 / 60);
    EXPECT_TRUE(log.Contains("no level5PlusImage for level group 3"));
    EXPECT_EQ(scene.refs->levelProgressionImages[4]->sprite.name, "");
}

TEST_F(LevelFixture, NegativeStoredLevelPlaysTheFirstLevelAndKeepsTheStoredValue) {
    Settings::Get().SetInt("Level", -3);
    MakeManager(6);
    LogCapture log;
    world.Step(1.0 / 60);
    EXPECT_EQ(Created(), "L0");
    EXPECT_EQ(manager->levelOrig, 0);
    EXPECT_TRUE(log.Contains("negative"));
    EXPECT_EQ(Settings::Get().GetInt("Level"), -3);
}

TEST_F(LevelFixture, AlternateFirstLevelsReplaceOnlyTheLevelsTheyCover) {
    struct Case {
        int stored;
        bool flag;
        int alts;
        const char* expected;
    };
    const Case cases[] = {{0, true, 3, "A0"},  {2, true, 3, "A2"}, {3, true, 3, "L3"},
                          {1, false, 3, "L1"}, {0, true, 0, "L0"}, {8, true, 3, "A0"}};  // 8 wraps to 0 with 8 levels
    for (const Case& c : cases) {
        World w;
        game_test::ResetProcessState();
        Settings::Get().SetInt("Level", c.stored);
        Zentari::HyperCasual::ABTestManager::useAlternateFirstLevels = c.flag;
        auto* m = w.CreateObject("LevelManager")->AddComponent<LevelManager>();
        m->levels = Templates("L", 8);
        m->Altlevels = Templates("A", c.alts);
        LogCapture log;
        w.Step(1.0 / 60);
        ASSERT_TRUE(m->levelObject()) << c.stored;
        EXPECT_EQ(m->levelObject()->name(), c.expected) << "stored " << c.stored << " alts " << c.alts;
        if (c.flag && c.alts == 0) {
            EXPECT_TRUE(log.Contains("Altlevels is empty"));
        }
    }
}

TEST_F(LevelFixture, TestLevelPlaysItsLevelAndNeverTouchesProgress) {
    Settings::Get().SetInt("Level", 2);
    MakeManager(10);
    manager->TestLevel = 5;
    int progressed = 0;
    auto sub = LevelManager::onProgressLevel.Subscribe([&] { ++progressed; });
    world.Step(1.0 / 60);
    EXPECT_EQ(LevelManager::currentLevel, 4);
    EXPECT_EQ(Created(), "L4");
    manager->IncreaseLevel();
    manager->ResetLevel();
    EXPECT_EQ(LevelManager::currentLevel, 5);
    EXPECT_EQ(Settings::Get().GetInt("Level"), 2);
    EXPECT_EQ(progressed, 0);
}

TEST_F(LevelFixture, TestLevelZeroIsGuardedAsTheFirstLevel) {
    MakeManager(10);
    manager->TestLevel = 0;
    LogCapture log;
    world.Step(1.0 / 60);
    EXPECT_EQ(LevelManager::currentLevel, 0);
    EXPECT_EQ(Created(), "L0");
    EXPECT_TRUE(log.Contains("TestLevel 0"));
    EXPECT_FALSE(Settings::Get().HasKey("Level"));
}

TEST_F(LevelFixture, IncreaseSavesAndRaisesResetStoresZero) {
    Settings::Get().SetInt("Level", 4);
    MakeManager(10);
    world.Step(1.0 / 60);
    int progressed = 0;
    auto sub = LevelManager::onProgressLevel.Subscribe([&] { ++progressed; });
    manager->IncreaseLevel();
    EXPECT_EQ(Settings::Get().GetInt("Level"), 5);
    EXPECT_EQ(progressed, 1);
    manager->Reset();
    EXPECT_EQ(Settings::Get().GetInt("Level"), 0);
    EXPECT_EQ(LevelManager::currentLevel, 0);
}

TEST_F(LevelFixture, LevelBasedObjectShowsOnlyOnItsWrappedLevels) {
    Settings::Get().SetInt("Level", 12);  // wraps to 2 with 10 levels
    MakeManager(10);
    world.Step(1.0 / 60);
    GameObject* shown = world.CreateObject("Shown");
    shown->AddComponent<game::LevelBasedObject>()->levelsToShow = {2, 7};
    GameObject* hidden = world.CreateObject("Hidden");
    hidden->AddComponent<game::LevelBasedObject>()->levelsToShow = {12};
    StepFrames(world, 2);
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_FALSE(hidden->activeSelf());
}

}  // namespace
