/*
 * Checks level-fail events through the record AnalyticsManager keeps itself, using a bare host
 * with no services or world. Each case stores a level, logs one failure and compares the
 * parameters and the progression.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/SettingsStore.h"
#include "framework/host/Core.h"
#include "sdk/core/AnalyticsManager.h"
#include "tests/support/TempDir.h"

namespace {

using Zentari::HyperCasual::AnalyticsManager;

TEST(AnalyticsManager, LevelEventsCarryTheStoredLevelWithoutOverflow) {
    struct Case {
        int stored;
        const char* level;        // "Level_"
        const char* progression;  // the game-analytics progression's second part
    };
    // The progression is the stored level plus one, so INT_MAX must give 2147483648, a number that
    // a 32-bit int cannot hold.
    const Case cases[] = {{0, "0", "Level1"}, {4, "4", "Level5"}, {INT_MAX, "2147483647", "Level2147483648"}};
    testing_support::TempDir dir{"tp-analytics"};
    Talvex::Core core({.folders = {.data = dir.path()}, .persistentSettings = false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The record is static; without clearing it, the second case would find two events.
        AnalyticsManager::ClearRecordedEvents();
        engine::Settings::Get().SetInt("Level", c.stored);
        AnalyticsManager::LogLevelFailEvent("NoTime");
        ASSERT_EQ(AnalyticsManager::RecordedEvents().size(), 1u);
        const auto& e = AnalyticsManager::RecordedEvents().front();
        EXPECT_EQ(e.parameters.at("Level_"), c.level);
        EXPECT_EQ(e.progression02, c.progression);
        EXPECT_EQ(e.progressionStatus, "Fail");
        EXPECT_EQ(e.parameters.at("FailState_"), "NoTime");
        EXPECT_EQ(e.parameters.at("Controls_"), "ARCADE") << "a fresh run starts with the default controls";
    }
}

}  // namespace
