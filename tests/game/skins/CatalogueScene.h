/*
 * Builds a world with a wallet, a skin manager and a shop manager, so tests can work on known
 * skins without scene files. The helper functions make single skins, and the scene gathers them
 * into two lists, one per skin type. Construction resets the process state first, then stores the
 * balance, and only then creates the wallet; the catalogue may follow at once or later with lists
 * of the test's own. Skins are looked up through the manager's static functions, so one catalogue
 * should be alive at a time.
 */
#pragma once
// A small catalogue built in code: paints and accessories (two flags, two
// hats, one more) with the unlock methods the tests need, the shop's manager
// and a wallet on "CurrencyManager". The settings store is in memory.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "game/economy/CoinsManager.h"
#include "game/skins/ShopManager.h"
#include "game/skins/SkinManager.h"
#include "tests/game/level/GameTestScene.h"

namespace skins_test {

using Skin = game::SkinManager::Skin;
using game::SkinManager;

// The value is read by unlock method: a price for COINS, as in the 150 of BLUE, and a number of
// adverts for ADS, as in the 3 of HAT_B.
inline Skin MakeSkin(std::string id, SkinManager::SkinType type, SkinManager::UnlockMethod method, int value = 0,
                     bool gift = false) {
    Skin s;
    s.ID = std::move(id);
    s.skinType = type;
    s.unlockMethod = method;
    s.value = value;
    s.isGift = gift;
    // The red channel is the length of the id over 20: RED gets 0.15 and GREEN 0.25, and ids of
    // equal length get equal colours.
    s.material.colour = {float(s.ID.size()) / 20.0f, 0.5f, 0.5f, 1};  // a colour of its own
    return s;
}

inline Skin Paint(std::string id, SkinManager::UnlockMethod method, int value = 0, bool gift = false) {
    return MakeSkin(std::move(id), SkinManager::SkinType::TRUCK_COLOR, method, value, gift);
}

inline Skin Accessory(std::string id, bool flag, bool hat,
                      SkinManager::UnlockMethod method = SkinManager::UnlockMethod::COINS, int value = 0,
                      bool gift = false) {
    Skin s = MakeSkin(std::move(id), SkinManager::SkinType::ACCESORIES, method, value, gift);
    s.isFlag = flag;
    s.isHat = hat;
    return s;
}

// The world is declared first, and the pointers are to objects living in it. The last three stay
// null until they are set, the skins and shop by Build and the wallet by the constructor.
struct CatalogueScene {
    engine::World world;
    engine::GameObject* holder = nullptr;
    SkinManager* skins = nullptr;
    game::ShopManager* shop = nullptr;
    game::CoinsManager* wallet = nullptr;

    // The catalogue's lists, as authored (before the manager orders them).
    static std::vector<Skin> Paints() {
        using M = SkinManager::UnlockMethod;
        // RED is free and doubles as the default paint. GOLD has no value here, because the shop
        // works out its price from the balance.
        return {Paint("RED", M::COINS),
                Paint("GREEN", M::ADS, 2),
                Paint("BLUE", M::COINS, 150),
                Paint("GOLD", M::ONBOARDING),
                Paint("BLACK", M::DAILY_REWARD, 0, true),
                Paint("CAMO", M::ADS, 5),
                Paint("WHITE", M::COINS, 0, true)};
    }
    // Each kind has a free entry and one that has to be earned; BAR is neither flag nor hat, so it
    // belongs to no such group.
    static std::vector<Skin> Accessories() {
        return {Accessory("FLAG_A", true, false),
                Accessory("FLAG_B", true, false, SkinManager::UnlockMethod::COINS, 100),
                Accessory("HAT_A", false, true),
                Accessory("HAT_B", false, true, SkinManager::UnlockMethod::ADS, 3),
                Accessory("BAR", false, false),
                Accessory("CROWN", false, true, SkinManager::UnlockMethod::COINS, 0, true)};
    }

    explicit CatalogueScene(int coins = 0, bool build = true) {
        game_test::ResetProcessState();
        // Written after the reset, which would otherwise undo it, and before the wallet exists, so
        // that the balance is in place when it starts.
        engine::Settings::Get().SetInt("Coin", coins);
        wallet = world.CreateObject("CurrencyManager")->AddComponent<game::CoinsManager>();
        if (build) Build();
    }

    // Takes the lists by value and moves them into the manager, so a caller's copies stay as they
    // were. To use other lists, construct the scene with build set to false and call this once.
    void Build(std::vector<Skin> paints = Paints(), std::vector<Skin> accessories = Accessories()) {
        holder = world.CreateObject("Catalogue");
        holder->SetActive(false);  // the lists are filled before the manager wakes, as a scene file does
        skins = holder->AddComponent<SkinManager>();
        // One entry per skin type, each with a default that has to be in its list: RED among the
        // paints, FLAG_A among the accessories.
        skins->skinnedObjects.resize(2);
        skins->skinnedObjects[0].type = SkinManager::SkinType::TRUCK_COLOR;
        skins->skinnedObjects[0].defaultSkin = SkinManager::SkinReference("RED");
        skins->skinnedObjects[0].skins = std::move(paints);
        skins->skinnedObjects[1].type = SkinManager::SkinType::ACCESORIES;
        skins->skinnedObjects[1].defaultSkin = SkinManager::SkinReference("FLAG_A");
        skins->skinnedObjects[1].skins = std::move(accessories);
        shop = holder->AddComponent<game::ShopManager>();
        holder->SetActive(true);
        world.Step(1.0 / 60);
    }

    // Hands out the manager's own skin rather than a copy, so gifting or unlocking through it
    // changes the catalogue. The id has to be one of the catalogue's.
    static Skin& Get(const std::string& id) {
        Skin* s = SkinManager::GetData(id);
        EXPECT_TRUE(s) << id;
        return *s;
    }
    // Keeps the order of the list, so a test can compare the sorting as well as the contents.
    static std::vector<std::string> Ids(const std::vector<Skin>& list) {
        std::vector<std::string> ids;
        for (const Skin& s : list) ids.push_back(s.ID);
        return ids;
    }
};

}  // namespace skins_test
