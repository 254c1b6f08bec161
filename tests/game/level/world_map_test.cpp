/*
 * Checks when the world map opens and how it moves its camera. The fixture lays out three worlds
 * with their camera poses, a HUD and a "new world" screen; a test then sets LevelManager's current
 * level and calls Refresh. A level that starts a world opens the map and begins a timed flight,
 * ending with the screen, while other levels leave the HUD up. LevelMapDisplay::lastDisplay is
 * static and outlives a map, so it is cleared before each test.
 */
#include <gtest/gtest.h>

#include "engine/graphics/Camera.h"
#include "game/level/LevelMapDisplay.h"
#include "game/screens/UIUnlockScreens.h"
#include "game/screens/UiHud.h"
#include "tests/game/level/GameTestScene.h"

using namespace engine;
using game::LevelMapDisplay;
using testing_support::StepSeconds;

namespace {

// Worlds starting at levels 0, 5 and 10, each with a camera pose 100 units apart along x.
struct WorldMapFixture : ::testing::Test {
    World world;
    LevelMapDisplay* map = nullptr;
    GameObject* hud = nullptr;
    GameObject* newWorldScreen = nullptr;

    void SetUp() override {
        game_test::ResetProcessState();
        LevelMapDisplay::lastDisplay = {};
        GameObject* holder = world.CreateObject("Map");
        GameObject* camObject = world.CreateObject("Map Camera");
        hud = world.CreateObject("HUD");
        hud->AddComponent<game::UiHud>();
        GameObject* screenHolder = world.CreateObject("New World");
        newWorldScreen = world.CreateObject("Panel", &screenHolder->transform());
        auto* screen = screenHolder->AddComponent<game::UINewWorldUnlock>();
        screen->panel = newWorldScreen;
        screen->HideInstant();
        GameObject* container = world.CreateObject("Container");
        map = holder->AddComponent<LevelMapDisplay>();
        map->cam = camObject->AddComponent<Camera>();
        map->levelContainer = container;
        // World w starts at level 5 * w with its pose at x = 100 * w, so CameraX tells which world
        // the camera is at: 100 is World 2.
        for (int w = 0; w < 3; ++w) {
            GameObject* pose = world.CreateObject("Pose " + std::to_string(w));
            pose->transform().SetPosition({100.0f * static_cast<float>(w), 10, 0});
            map->levelDisplays.push_back({"World " + std::to_string(w + 1), 5 * w, {}, pose});
        }
        // Called by hand after the camera, the container and the three worlds have been filled in.
        map->Awake();
        world.Step(1.0 / 60);
    }
    float CameraX() const { return map->cam->transform().position().x; }
};

TEST_F(WorldMapFixture, ANewWorldFliesTheCameraFromTheLastWorldToTheNewOne) {
    game::LevelManager::currentLevel = 5;
    map->Refresh();
    EXPECT_TRUE(map->levelContainer->activeSelf());
    EXPECT_TRUE(map->cam->enabled());
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_FLOAT_EQ(CameraX(), 0) << "starts at the world of level 0";
    // Already changed when Refresh returns, while the camera still stands at the old world, so the
    // start of the flight cannot be read from lastDisplay afterwards.
    EXPECT_EQ(LevelMapDisplay::lastDisplay.displayName, "World 2") << "the new world is the last shown from now on";
    StepSeconds(world, 1.9);
    EXPECT_FLOAT_EQ(CameraX(), 0) << "waits 2 s";
    // At 3.1 s the flight is over but the screen is not up yet; it follows by 4.2 s.
    StepSeconds(world, 1.2);
    EXPECT_NEAR(CameraX(), 100, 1e-3f);
    EXPECT_FALSE(newWorldScreen->activeSelf());
    StepSeconds(world, 1.1);
    EXPECT_TRUE(newWorldScreen->activeSelf());
}

// Level 7 lies inside World 2 and 15 is past the last start, inside World 3. The last shown world
// follows the level all the same, so a later flight starts from the right place.
TEST_F(WorldMapFixture, NoWorldStartingAtTheLevelLeavesTheMapClosed) {
    for (int c : {7, 15}) {
        game::LevelManager::currentLevel = c;
        map->Refresh();
        EXPECT_FALSE(map->levelContainer->activeSelf()) << c;
        EXPECT_FALSE(map->cam->enabled()) << c;
        EXPECT_TRUE(hud->activeSelf()) << c;
        EXPECT_EQ(LevelMapDisplay::lastDisplay.displayName, c == 7 ? "World 2" : "World 3") << c;
    }
}

}  // namespace
