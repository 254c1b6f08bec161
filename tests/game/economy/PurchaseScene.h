/*
 * Builds a small world in which coin purchases can be tested without further setup. The
 * constructor resets the process state and writes the settings first, then creates the objects
 * that may read them, and ends with one world step. Tests act through the exposed pointers and
 * read the outcome from the settings or from which garage vehicles are active.
 */
#pragma once
// The game test scene with what the coin purchases need: a wallet on
// "CurrencyManager", the "not enough coins" notice, the camera rig with its
// end-of-level holder, the effects manager, and the three purchases on one
// object, created after the vehicle unless asked otherwise.
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/SettingsStore.h"
#include "game/economy/BuyBonus.h"
#include "game/economy/BuyHealth.h"
#include "game/economy/BuyVehicle.h"
#include "game/economy/CoinsManager.h"
#include "game/world/CameraFollow.h"
#include "game/world/FXManager.h"
#include "tests/game/level/GameTestScene.h"

namespace economy_test {

struct PurchaseScene {
    // Must stay above scene, which is constructed from it; members are initialized in the order of
    // declaration.
    engine::World world;
    game_test::GameTestScene scene{world};
    engine::GameObject* notice = nullptr;
    game::CoinsManager* wallet = nullptr;
    game::CameraFollow* camera = nullptr;
    engine::GameObject* camPos = nullptr;
    engine::GameObject* purchases = nullptr;
    game::BuyBonus* bonus = nullptr;
    game::BuyHealth* health = nullptr;
    game::BuyVehicle* vehicles = nullptr;
    std::vector<engine::GameObject*> garage;

    // coins < 0: no "Coin" key. `stored` runs on the fresh store before anything is built.
    explicit PurchaseScene(int coins, int garageSize = 3, bool withVehicle = true,
                           const std::function<void(engine::SettingsStore&)>& stored = {}) {
        game_test::ResetProcessState();
        if (coins >= 0) engine::Settings::Get().SetInt("Coin", coins);
        if (stored) stored(engine::Settings::Get());
        // Written after the hook has run, so a "Level" set by the hook is replaced by 4.
        engine::Settings::Get().SetInt("Level", 4);
        scene.BuildUi();
        notice = game_test::UiObject(world, "Not Enough", scene.canvas, false);
        scene.refs->coinsUnavailableText = notice->AddComponent<engine::ui::Text>();
        wallet = world.CreateObject("CurrencyManager")->AddComponent<game::CoinsManager>();
        wallet->uiRefs = scene.refs;
        camera = world.CreateObject("Main Camera")->AddComponent<game::CameraFollow>();
        camPos = world.CreateObject("CamPos");
        camPos->SetTag("CamPos");
        world.CreateObject("FX")->AddComponent<game::FXManager>();
        for (int i = 0; i < garageSize; ++i) {
            engine::GameObject* g = world.CreateObject("Vehicle " + std::to_string(i));
            // Spaces the garage along x, so three vehicles stand at 0, 10 and 20.
            g->transform().SetPosition({float(i) * 10, 0, 0});
            garage.push_back(g);
        }
        if (withVehicle) scene.BuildVehicle();
        BuildPurchases();
        world.Step(1.0 / 60);
    }

    // Uses the garage as it is at the time of the call. Calling it again creates another object
    // and points the four members at that one.
    void BuildPurchases() {
        purchases = world.CreateObject("Purchases");
        // Kept inactive until uiRefs and allVehicles are filled in, so the components are fully
        // wired by the time they become active.
        purchases->SetActive(false);
        bonus = purchases->AddComponent<game::BuyBonus>();
        health = purchases->AddComponent<game::BuyHealth>();
        vehicles = purchases->AddComponent<game::BuyVehicle>();
        for (game::CoinPurchase* p : std::initializer_list<game::CoinPurchase*>{bonus, health, vehicles})
            p->uiRefs = scene.refs;
        for (engine::GameObject* g : garage) vehicles->allVehicles.emplace_back(g);
        purchases->SetActive(true);
    }

    // The default of -1 tells a missing key from a stored balance of 0; the two readers below use
    // it in the same way.
    static int Coins() { return engine::Settings::Get().GetInt("Coin", -1); }
    static float Float(const char* key) { return engine::Settings::Get().GetFloat(key, -1); }
    static int Int(const char* key) { return engine::Settings::Get().GetInt(key, -1); }
    // Returns the indices of the vehicles whose own active flag is set, in garage order. With
    // three vehicles and just the middle one active, the result is {1}.
    std::vector<int> Shown() const {
        std::vector<int> shown;
        for (size_t i = 0; i < garage.size(); ++i)
            if (garage[i]->activeSelf()) shown.push_back(int(i));
        return shown;
    }
};

}  // namespace economy_test
