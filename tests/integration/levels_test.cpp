// The driver wins every level of the game scene through the real physics,
// and collecting the reward advances the stored level.
#include <gtest/gtest.h>

#include "engine/core/Content.h"
#include "game/level/LevelManager.h"
#include "sdk/core/ABTestManager.h"
#include "tests/integration/GameFixture.h"

namespace integration {
namespace {

class EveryLevel : public GameFixture, public ::testing::WithParamInterface<int> {};

TEST_P(EveryLevel, TheDriverParksAndTheStoredLevelAdvances) {
    const int level = GetParam();
    StartAtLevel(level);
    EXPECT_TRUE(engine::Content::Issues().empty())
        << engine::Content::Issues().front().file << ": " << engine::Content::Issues().front().path << ": "
        << engine::Content::Issues().front().message;
    const game::AutoplayResult result = PlayOne();
    EXPECT_EQ(result.level, level + 1);
    EXPECT_TRUE(result.won) << "failed state " << static_cast<int>(result.failState) << " stuck " << result.stuck
                            << " after " << result.seconds << " s";
    EXPECT_EQ(StoredLevel(), level + 1);
    EXPECT_EQ(game::LevelManager::currentLevel, level + 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::Range(0, 9));

// The flag set here is put back by the host when the test's game ends.
class AlternateFirstLevel : public GameFixture, public ::testing::WithParamInterface<int> {};

TEST_P(AlternateFirstLevel, IsBuiltBehindTheFlagAndWonByTheDriver) {
    Zentari::HyperCasual::ABTestManager::useAlternateFirstLevels = true;
    StartAtLevel(GetParam());
    RunFor(0.1);  // the level is created on the manager's first frame
    ASSERT_TRUE(game::LevelManager::instance && game::LevelManager::instance->levelObject());
    EXPECT_EQ(game::LevelManager::instance->levelObject()->name(), "Alt Level " + std::to_string(GetParam() + 1));
    EXPECT_TRUE(engine::Content::Issues().empty());
    EXPECT_TRUE(PlayOne().won);
    EXPECT_EQ(StoredLevel(), GetParam() + 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, AlternateFirstLevel, ::testing::Range(0, 2));

}  // namespace
}  // namespace integration
