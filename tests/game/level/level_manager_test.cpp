/*
 * Checks how the level manager turns a stored index into the level that is played, the progress
 * strip and the saved progress. A LevelManager gets lists of tiny generated templates, the first
 * frame makes it read the store, create a level and paint the strip, and the tests then look at
 * the created object's name, the strip's cells and the settings. Stored values, list sizes and the
 * test level must therefore be set before that frame. The index keeps growing past the end of the
 * list and is wrapped only to choose a level. Two smaller tests cover the saved control type and
 * objects shown only on certain levels.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "engine/core/Content.h"
#include "engine/ui/Graphic.h"
#include "game/level/GameManager.h"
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
    // Content is process-wide, so the provider is taken out again in the destructor. The cache is
    // cleared after adding it, so an answer cached earlier cannot hide these templates.
    LevelTemplates() {
        id_ = Content::AddProvider([](std::string_view path) -> std::optional<std::string> {
            constexpr std::string_view prefix = "test_levels/";
            // Paths outside the prefix get no answer, which leaves them to other providers.
            if (!path.starts_with(prefix) || !path.ends_with(".json")) return std::nullopt;
            // Cuts off the 12 characters of the prefix and the 5 of ".json": "test_levels/L3.json"
            // has 19, which leaves the 2 of "L3".
            std::string name(path.substr(prefix.size(), path.size() - prefix.size() - 5));
            return R"({"name": ")" + name + R"("})";
        });
        Content::ClearCache();
    }
    ~LevelTemplates() { Content::RemoveProvider(id_); }

private:
    // The handle AddProvider gave out, needed to remove the same provider again.
    int id_;
};

// Numbers the templates from 0, so a template's name tells its place in the list: "L" and 3 give
// L0, L1 and L2. A count of 0 gives an empty list.
std::vector<TemplateRef> Templates(const char* kind, int n) {
    std::vector<TemplateRef> out;
    for (int i = 0; i < n; ++i) out.push_back({std::string("test_levels/") + kind + std::to_string(i)});
    return out;
}

struct LevelFixture : ::testing::Test {
    // Declared first, so the templates are served before the world exists and until after it is
    // destroyed.
    LevelTemplates templates;
    World world;
    game_test::GameTestScene scene{world};
    // Set only by MakeManager. Tests that create their own manager leave it null and must not call
    // Created.
    LevelManager* manager = nullptr;

    void SetUp() override { game_test::ResetProcessState(); }

    LevelManager* MakeManager(int levelCount, int altCount = 0) {
        manager = MakeManagerIn(scene, world, levelCount, altCount);
        return manager;
    }
    // A manager with a five-cell strip in a scene of its own.
    static LevelManager* MakeManagerIn(game_test::GameTestScene& s, World& w, int levelCount, int altCount = 0) {
        // Runs no frame, so the caller can still change the manager before it reads its fields.
        s.BuildUi();
        for (int i = 0; i < 5; ++i) {
            GameObject* cell = game_test::UiObject(w, "Cell" + std::to_string(i), s.canvas);
            s.refs->levelProgressionImages.push_back(cell->AddComponent<ui::Image>());
            // Image and label are added in the same round, so one index names the same cell in
            // both lists.
            s.refs->levelProgressionText.push_back(game_test::UiObject(w, "Label", cell)->AddComponent<ui::Text>());
        }
        LevelManager* m = w.CreateObject("LevelManager")->AddComponent<LevelManager>();
        m->levels = Templates("L", levelCount);
        m->Altlevels = Templates("A", altCount);
        // Three pictures cover groups 0 to 2, that is, levels up to index 14.
        m->level5PlusImage = {AssetName{"strip/g0"}, AssetName{"strip/g1"}, AssetName{"strip/g2"}};
        // Three clearly different colours, so a cell painted with the wrong state cannot pass by
        // chance.
        m->currentLevelColor = {1, 0, 0, 1};
        m->previousLevelColor = {0, 1, 0, 1};
        m->nextLevelColor = {0, 0, 1, 1};
        return m;
    }

    // Gives an empty name while no level has been created.
    std::string Created() const { return manager->levelObject() ? manager->levelObject()->name() : ""; }
};

TEST_F(LevelFixture, FirstStartPlaysLevelZeroAndStoresIt) {
    MakeManager(6);
    int loaded = 0;
    // Subscribed before the first frame, because the level is loaded during it.
    auto sub = LevelManager::onLevelLoaded.Subscribe([&] { ++loaded; });
    world.Step(1.0 / 60);
    EXPECT_EQ(LevelManager::currentLevel, 0);
    EXPECT_EQ(Created(), "L0");
    EXPECT_TRUE(Settings::Get().HasKey("Level"));
    // The default of -5 tells a stored 0 from a missing entry.
    EXPECT_EQ(Settings::Get().GetInt("Level", -5), 0);
    EXPECT_EQ(loaded, 1);
}

TEST_F(LevelFixture, StoredIndexPastTheListWrapsButIsNeverRewritten) {
    // 43 % 40 = 3 picks L3, while currentLevel and the store keep 43.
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
    // The picture comes from the wrapped index: 3 / 5 = 0.
    EXPECT_EQ(cells[4]->sprite.name, "strip/g0");
    EXPECT_EQ(cells[4]->color, glm::vec4(1));
    // Cell i stands for index 40 + i, while its label shows one more: cell 2 is index 42 and reads
    // "43".
    EXPECT_EQ(cells[2]->color, manager->previousLevelColor);  // 42 < 43
    EXPECT_EQ(cells[3]->color, manager->currentLevelColor);   // 43
}

TEST_F(LevelFixture, StripMilestoneUsesTheGroupWithinTheList) {
    // 7 / 5 = 1 gives the second group, which starts at index 5 and uses picture g1. Cells 0 to 3
    // are indices 5 to 8, so cell 2 is the current one.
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

TEST_F(LevelFixture, StripShowsTheGroupOfFiveHoldingTheLevel) {
    struct Case {
        int stored;
        int startValue;
        const char* firstLabel;
        const char* milestone;
    };
    // The edges of a group as well as its middle.
    const Case cases[] = {{0, 0, "1", "strip/g0"}, {4, 0, "1", "strip/g0"}, {5, 5, "6", "strip/g1"},
                          {7, 5, "6", "strip/g1"}, {9, 5, "6", "strip/g1"}, {10, 10, "11", "strip/g2"}};
    for (const Case& c : cases) {
        World w;
        game_test::ResetProcessState();
        Settings::Get().SetInt("Level", c.stored);
        game_test::GameTestScene s(w);
        LevelManager* m = MakeManagerIn(s, w, 20);
        w.Step(1.0 / 60);
        EXPECT_EQ(m->startValue, c.startValue) << "stored " << c.stored;
        EXPECT_EQ(m->levelHere, c.stored);
        const auto& labels = s.refs->levelProgressionText;
        const auto& cells = s.refs->levelProgressionImages;
        EXPECT_EQ(labels[0]->text, c.firstLabel) << "stored " << c.stored;
        EXPECT_EQ(labels[3]->text, std::to_string(c.startValue + 4)) << "stored " << c.stored;
        EXPECT_EQ(labels[4]->text, "") << "the milestone cell has no number";
        EXPECT_EQ(cells[4]->sprite.name, c.milestone) << "stored " << c.stored;
        EXPECT_EQ(cells[4]->color, glm::vec4(1)) << "stored " << c.stored;
        // Only the four numbered cells carry a state colour. The fifth index of a group falls on
        // the milestone cell, so with 4 stored, cells 0 to 3 are all painted as previous.
        for (int i = 0; i < 4; ++i) {
            const int b = c.startValue + i;
            const glm::vec4 expected = b == c.stored  ? m->currentLevelColor
                                       : b < c.stored ? m->previousLevelColor
                                                      : m->nextLevelColor;
            EXPECT_EQ(cells[static_cast<size_t>(i)]->color, expected) << "stored " << c.stored << " cell " << i;
        }
    }
}

TEST_F(LevelFixture, TheLevelIndexSaturatesAtItsLargestValue) {
    // The largest index is 2147483646, one below the largest int, so that the level number, index
    // + 1, still fits.
    Settings::Get().SetInt("Level", LevelManager::kMaxLevelIndex - 1);
    MakeManager(6);
    world.Step(1.0 / 60);
    EXPECT_EQ(scene.refs->levelProgressionText[0]->text, "2147483646");
    // The group starts at 2147483645, and adding 4 for the last number no longer fits an int, so
    // the label must be worked out in a wider type.
    EXPECT_EQ(scene.refs->levelProgressionText[3]->text, "2147483649") << "the last group runs past the largest int";
    LogCapture log;
    // This step reaches the largest index and is an ordinary advance without a message. Only the
    // calls after it have nowhere to go and are logged.
    manager->IncreaseLevel();
    EXPECT_EQ(LevelManager::currentLevel, LevelManager::kMaxLevelIndex);
    EXPECT_FALSE(log.Contains("stays there"));
    manager->IncreaseLevel();
    manager->IncreaseLevel();
    EXPECT_EQ(LevelManager::currentLevel, LevelManager::kMaxLevelIndex);
    EXPECT_EQ(Settings::Get().GetInt("Level"), LevelManager::kMaxLevelIndex) << "stored progress never goes negative";
    EXPECT_TRUE(log.Contains("stays there"));
    EXPECT_EQ(LevelManager::kMaxLevelNumber, 2147483647) << "every level number fits an int";
}

TEST_F(LevelFixture, AStoredIndexPastTheLargestIsPlayedAsTheLargest) {
    // Only a hand-edited store holds such a value. The manager alone: the level analytics read the store too.
    Settings::Get().SetInt("Level", std::numeric_limits<int>::max());
    auto* m = world.CreateObject("LevelManager")->AddComponent<LevelManager>();
    m->levels = Templates("L", 6);
    LogCapture log;
    world.Step(1.0 / 60);
    EXPECT_EQ(LevelManager::currentLevel, LevelManager::kMaxLevelIndex);
    EXPECT_TRUE(log.Contains("past the last one"));
    EXPECT_EQ(Settings::Get().GetInt("Level"), std::numeric_limits<int>::max()) << "read, not rewritten";
    // 2147483646 / 5 * 5 = 2147483645, the same group as for any index that close to the top.
    EXPECT_EQ(m->startValue, LevelManager::kMaxLevelIndex / 5 * 5);
    m->IncreaseLevel();
    EXPECT_EQ(LevelManager::currentLevel, LevelManager::kMaxLevelIndex);
}

TEST_F(LevelFixture, MissingMilestonePictureIsLoggedAndLeavesThePicture) {
    Settings::Get().SetInt("Level", 17);
    MakeManager(40);
    // Index 17 lies in group 17 / 5 = 3, but only picture 0 is left. The cell has no picture of
    // its own, so an empty name shows that it was left alone.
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
    // In C++ -3 % 6 is -3, so wrapping alone would point before the start of the list; a negative
    // index has to be caught separately.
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
    // The cover is judged on the wrapped index: with three alternates, 0 to 2 are replaced and 3
    // falls through to L3. With the flag off the alternates are ignored, and an empty list falls
    // back to the normal level with a message.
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
        // The name is read through this reference next, so a missing level has to stop the test
        // here.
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
    // TestLevel counts from 1, so 5 plays index 4. It must be set before the first frame, where it
    // takes the place of the stored index.
    manager->TestLevel = 5;
    int progressed = 0;
    auto sub = LevelManager::onProgressLevel.Subscribe([&] { ++progressed; });
    world.Step(1.0 / 60);
    EXPECT_EQ(LevelManager::currentLevel, 4);
    EXPECT_EQ(Created(), "L4");
    manager->IncreaseLevel();
    manager->ResetLevel();
    // The increase still moves the index in memory from 4 to 5, and ResetLevel leaves it there;
    // neither call writes the store or raises the progress notification.
    EXPECT_EQ(LevelManager::currentLevel, 5);
    EXPECT_EQ(Settings::Get().GetInt("Level"), 2);
    EXPECT_EQ(progressed, 0);
}

TEST_F(LevelFixture, TestLevelZeroIsGuardedAsTheFirstLevel) {
    MakeManager(10);
    // Counting from 1, a 0 would give index -1. It is played as the first level but is still a
    // test level, so nothing is stored, unlike on a normal first start.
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
    // Reset writes 0 to the store as well as to memory, so the next load does not return to level
    // 5.
    manager->Reset();
    EXPECT_EQ(Settings::Get().GetInt("Level"), 0);
    EXPECT_EQ(LevelManager::currentLevel, 0);
}

TEST(SavedControlType, IsReadAndWrittenUnderControlType) {
    game_test::ResetProcessState();
    EXPECT_EQ(game::GameManager::controlTypesSave(), game::ControlTypes::ARCADE) << "nothing stored yet";
    game::GameManager::controlTypesSave(game::ControlTypes::SIMULATION);
    // SIMULATION is stored as the number 1; the default of -1 would show a missing entry.
    EXPECT_EQ(Settings::Get().GetInt("control.Type", -1), 1);
    EXPECT_EQ(game::GameManager::controlTypesSave(), game::ControlTypes::SIMULATION);
    Settings::Get().SetInt("control.Type", 7);
    EXPECT_EQ(game::GameManager::controlTypesSave(), game::ControlTypes::ARCADE) << "an unknown value reads as ARCADE";
}

TEST_F(LevelFixture, LevelBasedObjectShowsOnlyOnItsWrappedLevels) {
    Settings::Get().SetInt("Level", 12);  // wraps to 2 with 10 levels
    MakeManager(10);
    // The manager runs first, so the level and the length of its list are known before the objects
    // below decide whether to show.
    world.Step(1.0 / 60);
    GameObject* shown = world.CreateObject("Shown");
    shown->AddComponent<game::LevelBasedObject>()->levelsToShow = {2, 7};
    GameObject* hidden = world.CreateObject("Hidden");
    // Lists the unwrapped index, which must not match: levelsToShow is compared with 12 % 10 = 2.
    hidden->AddComponent<game::LevelBasedObject>()->levelsToShow = {12};
    StepFrames(world, 2);
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_FALSE(hidden->activeSelf());
}

}  // namespace
