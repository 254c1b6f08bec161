/*
 * Tests coin pickups through the physics step: a vehicle carrying the collection is placed on
 * trigger spheres, and the step delivers the contacts. The outcome is read from the stored
 * balance, the coin text, the coins' active flags and the light vibrations. Each test builds its
 * own scene, which resets the process state first because the settings are shared between tests.
 */
#include <gtest/gtest.h>

#include "engine/fx/Haptics.h"
#include "engine/physics/Collider.h"
#include "game/economy/CoinsManager.h"
#include "game/economy/CollectableCollection.h"
#include "game/world/FXManager.h"
#include "tests/game/level/GameTestScene.h"

using namespace engine;
using game::CoinsManager;
using game::CollectableCollection;
using testing_support::LogCapture;

namespace {

// Far from the origin, where the tests put their coins, so the vehicle touches nothing until it is
// driven there.
constexpr glm::vec3 kAway{0, 0, 50};

// The game test scene with a wallet, the effects manager and coin pickups; the
// vehicle (kinematic, placed by hand) carries the collection.
struct PickupScene {
    World world;
    game_test::GameTestScene scene{world};
    CollectableCollection* collection = nullptr;
    game::FXManager* fx = nullptr;

    explicit PickupScene(bool withWallet = true) {
        game_test::ResetProcessState();
        scene.BuildUi();
        scene.refs->coinsText = game_test::UiObject(world, "Coins Text", scene.canvas)->AddComponent<ui::Text>();
        if (withWallet) world.CreateObject("CurrencyManager")->AddComponent<CoinsManager>()->uiRefs = scene.refs;
        fx = world.CreateObject("FX")->AddComponent<game::FXManager>();
        scene.BuildVehicle(kAway);
        collection = scene.vehicleRoot->AddComponent<CollectableCollection>();
        world.Step(1.0 / 60);
    }
    GameObject* Coin(glm::vec3 at, const char* tag = "Collectable") {
        GameObject* coin = world.CreateObject("Coin");
        coin->SetTag(tag);
        coin->transform().SetPosition(at);
        auto* trigger = coin->AddComponent<SphereCollider>();
        trigger->isTrigger = true;
        trigger->radius = 0.8f;
        return coin;
    }
    // Jumps straight to the spot without touching anything on the way; contacts arise in the
    // single step that follows.
    void DriveTo(glm::vec3 at) {
        scene.vehicleRoot->transform().SetPosition(at);
        world.Step(1.0 / 60);
    }
    static int Stored() { return Settings::Get().GetInt("Coin", -1); }
    size_t LightImpacts() { return scene.Vibrations(HapticPattern::Light); }
};

TEST(Pickup, TwoTouchedInOneStepEachCountAndAreTakenAway) {
    PickupScene s;
    GameObject* left = s.Coin({-0.5f, 0, 0});
    GameObject* right = s.Coin({0.5f, 0, 0});
    // Placed within reach like the other two, so the tag alone must be what keeps it from being
    // collected.
    GameObject* decoy = s.Coin({0, 0, 1}, "Untagged");
    s.DriveTo({0, 0, 0});
    // Each coin is worth 10, so both must count within the one step to reach 20.
    EXPECT_EQ(PickupScene::Stored(), 20);
    EXPECT_EQ(s.scene.refs->coinsText->text, "20");
    EXPECT_FALSE(left->activeSelf());
    EXPECT_FALSE(right->activeSelf());
    EXPECT_TRUE(decoy->activeSelf()) << "only objects with the collectable tag";
    EXPECT_EQ(s.LightImpacts(), 2u);
}

TEST(Pickup, ACoinCountsOnceHoweverOftenItIsTouched) {
    PickupScene s;
    // A second collider of the vehicle reaches the coin in the same step.
    GameObject* bumper = s.world.CreateObject("Bumper", &s.scene.vehicleRoot->transform());
    // Puts the bumper's centre half a unit from the coin, so two colliders of the same vehicle
    // meet it in one step.
    bumper->transform().SetLocalPosition({0, 0, 2.5f});
    bumper->AddComponent<BoxCollider>()->size = {2, 1, 1};
    GameObject* coin = s.Coin({0, 0, 2});
    s.DriveTo({0, 0, 0});
    // Counting each collider's contact would give 20 here.
    EXPECT_EQ(PickupScene::Stored(), 10);
    s.DriveTo(kAway);
    s.DriveTo({0, 0, 0});          // back over the spot
    // Called directly, since the taken coin is inactive and driving over it may no longer produce
    // a contact.
    s.collection->Collect(*coin);  // a late contact with the taken coin
    EXPECT_EQ(PickupScene::Stored(), 10);
    EXPECT_EQ(s.LightImpacts(), 1u);
}

TEST(Pickup, WithoutAWalletAPickupIsLoggedAndTakenAway) {
    PickupScene s(false);
    GameObject* coin = s.Coin({0, 0, 0});
    // Created after the scene, so the message it finds must come from the pickup and not from the
    // setup.
    LogCapture log;
    s.DriveTo({0, 0, 0});
    EXPECT_TRUE(log.Contains("no wallet"));
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_EQ(s.LightImpacts(), 1u);
    // Without a wallet nothing may be stored, not even a zero balance, although the coin vanishes
    // and the vibration plays as usual.
    EXPECT_FALSE(Settings::Get().HasKey("Coin"));
}

}  // namespace
