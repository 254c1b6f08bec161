// Five levels in a row with the built-in driver: after each collected reward
// the unlock-progress screen counts a play and moves on; after the fifth the
// world map flies to the second world and ends on the new-world screen, whose
// button starts the sixth level. The rating prompt that comes up on the way is
// answered with "Later".
#include <gtest/gtest.h>

#include "engine/core/SettingsStore.h"
#include "engine/graphics/Camera.h"
#include "game/economy/VehicleUnlockManager.h"
#include "game/level/LevelFailState.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelMapDisplay.h"
#include "game/screens/UIRatingScreen.h"
#include "game/screens/UISilhouetteScreen.h"
#include "game/screens/UIUnlockScreens.h"
#include "game/screens/UiHud.h"
#include "tests/integration/GameFixture.h"

namespace integration {
namespace {

class WorldMapRun : public GameFixture {};

TEST_F(WorldMapRun, FiveLevelsOpenTheWorldMapAndTheNewWorldScreen) {
    StartAtLevel(0);
    int unlockScreens = 0;
    bool unlockShowing = false, mapShown = false, hudHiddenOnMap = false, newWorldShown = false;
    bool ratingShown = false;
    const auto watch = [&] {
        const game::UISilhouetteScreen* unlocks = game::UISilhouetteScreen::instance.get();
        const bool showing = unlocks && unlocks->isVisible();
        if (showing && !unlockShowing) ++unlockScreens;
        unlockShowing = showing;
        if (const game::LevelMapDisplay* map = game::LevelMapDisplay::instance.get();
            map && map->levelContainer && map->levelContainer->activeSelf()) {
            mapShown = true;
            hudHiddenOnMap =
                hudHiddenOnMap || (game::UiHud::instance && !game::UiHud::instance->gameObject().activeSelf());
            EXPECT_TRUE(map->cam->enabled());
        }
        if (game::UINewWorldUnlock::instance && game::UINewWorldUnlock::instance->isVisible()) newWorldShown = true;
        if (game::UIRatingScreen::instance && game::UIRatingScreen::instance->isVisible()) ratingShown = true;
    };
    for (int level = 1; level <= 5; ++level) {
        const size_t before = results_.size();
        ASSERT_TRUE(RunUntil(
            [&] {
                watch();
                return results_.size() > before;
            },
            200))
            << "level " << level;
        EXPECT_TRUE(results_.back().won) << "level " << level;
        EXPECT_FALSE(mapShown) << "no map before the fifth level is collected (level " << level << ")";
        if (level < 5) {
            ASSERT_TRUE(RunUntil(
                [&] {
                    watch();
                    return game::LevelManager::currentLevel == level && game::LevelManager::instance &&
                           game::UIRatingScreen::instance && !game::UISilhouetteScreen::instance->isVisible();
                },
                20));
        }
    }
    // The map: 2 s, a 1 s flight, 1 s, then the new-world screen, which the driver leaves.
    ASSERT_TRUE(RunUntil(
        [&] {
            watch();
            return newWorldShown && game::LevelManager::instance && game::LevelManager::currentLevel == 5 &&
                   !game::LevelMapDisplay::instance->levelContainer->activeSelf();
        },
        30));
    EXPECT_EQ(unlockScreens, 5) << "one unlock-progress screen per collected level";
    EXPECT_TRUE(mapShown);
    EXPECT_TRUE(hudHiddenOnMap);
    EXPECT_EQ(StoredLevel(), 5);
    EXPECT_EQ(game::LevelMapDisplay::lastDisplay.fromLevel, 5) << "the map will open from the second world next";

    const game::VehicleUnlockManager::VehicleUnlock* first = game::VehicleUnlockManager::GetData("VEHICLE_ORANGE");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->currentPlays(), first->playsToFill) << "the first vehicle filled up and stopped counting";

    EXPECT_TRUE(ratingShown) << "the prompt comes up once the level index passes 3";
    EXPECT_GT(game::UIRatingScreen::nextReminderTime(), 0) << "answered with Later";
    EXPECT_FALSE(game::UIRatingScreen::hasClickedRate());
}

}  // namespace
}  // namespace integration

namespace integration {
namespace {

class FallOff : public GameFixture {};

TEST_F(FallOff, FallingOffTheCourseHidesTheHud) {
    StartAtLevel(5);           // the sixth level, beside a drop
    driver_->collect = false;  // the fail screen is left as it is
    driver_->useRouteOverride = true;
    driver_->routeOverride = {{{0, 0, -2}, 1}, {{0, 0, -8}, 1}, {{12, 0, -16}, 1}, {{40, 0, -16}, 1}};
    ASSERT_TRUE(RunUntil([] { return game::UiHud::instance && game::UiHud::instance->gameObject().activeSelf(); }, 10));
    const game::AutoplayResult result = PlayOne(120);
    ASSERT_EQ(result.failState, game::LevelFailState::FellOffMap);
    EXPECT_FALSE(game::UiHud::instance->gameObject().activeSelf());
}

}  // namespace
}  // namespace integration
