/*
 * Builds a working shop screen for tests on top of the catalogue scene, which supplies the world,
 * the shop manager and the wallet. The constructor creates the objects under an inactive holder,
 * wires them into UIShop, then activates the holder and shows the screen, with a frame after each.
 * Tests pick an item with Select and read the outcome through Shown, Label and Coins.
 */
#pragma once
// The shop assembled as the scene authors it, over the small catalogue of the skins tests: a panel with the
// buy, advert and equip buttons, both tile parents, and the game's own tile templates.
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/screens/UIRVButton.h"
#include "game/screens/UIShop.h"
#include "tests/game/level/GameTestScene.h"
#include "tests/game/skins/CatalogueScene.h"

namespace screens_test {

struct ShopScene : skins_test::CatalogueScene {
    game::UIShop* screen = nullptr;
    engine::ui::Button* buy = nullptr;
    engine::ui::Button* equip = nullptr;
    game::UIRVButton* watch = nullptr;

    // The Text goes on a child object, where Label looks for it.
    engine::ui::Button* Button(const char* name, engine::GameObject* parent) {
        engine::GameObject* g = game_test::UiObject(world, name, parent);
        engine::GameObject* label = game_test::UiObject(world, "Label", g);
        label->AddComponent<engine::ui::Text>();
        return g->AddComponent<engine::ui::Button>();
    }

    explicit ShopScene(int coins) : CatalogueScene(coins) {
        // Stays inactive until the fields are set, so that the screen does not wake with empty
        // references.
        engine::GameObject* holder = game_test::UiObject(world, "Shop", nullptr, false);
        engine::GameObject* panel = game_test::UiObject(world, "Panel", holder);
        buy = Button("Buy", panel);
        equip = Button("Equip", panel);
        engine::GameObject* watchHolder = game_test::UiObject(world, "Watch", panel);
        watch = watchHolder->AddComponent<game::UIRVButton>();
        // The advert button's own Button sits on a child of the object that carries UIRVButton.
        Button("Button", watchHolder);
        engine::GameObject* hand = game_test::UiObject(world, "Colours", panel);
        engine::GameObject* card = game_test::UiObject(world, "Accessories", panel);
        using Set = game::ShopManager::ShopSet;
        // One set for each of the two tile parents, both with empty item lists; they must be in
        // place before the screen is shown.
        shop->shopSets = {Set{game::SkinManager::SkinType::TRUCK_COLOR, {}},
                          Set{game::SkinManager::SkinType::ACCESORIES, {}}};
        screen = holder->AddComponent<game::UIShop>();
        screen->panel = panel;
        screen->buyButton = buy;
        screen->ownedButton = equip;
        screen->adButton = watch;
        screen->handScrollView = hand;
        screen->handContent = game_test::UiObject(world, "Content", hand);
        screen->cardScrollView = card;
        screen->cardContent = game_test::UiObject(world, "Content", card);
        screen->handShopItemPrefab = "templates/ui/shop_tile_hand";
        screen->cardShopItemPrefab = "templates/ui/shop_tile_card";
        holder->SetActive(true);
        // One frame lets the activated screen start, and the one after Show lets it settle before
        // a test looks at it.
        world.Step(1.0 / 60);
        screen->Show();
        world.Step(1.0 / 60);
    }

    // Goes to the set that holds the item's skin type first, because the screen takes the set and
    // the item together.
    void Select(const std::string& id) {
        const int set = game::UIShop::FirstShopSet(Get(id).skinType);
        screen->SetShopSet(set, game::SkinManager::SkinReference(id));
    }
    static std::string Label(engine::ui::Button* button) {
        return button->gameObject().GetComponentInChildren<engine::ui::Text>(true)->text;
    }
    // The one action button on show, by name ("" when none).
    std::string Shown() const {
        std::string shown;
        // More than one active button is joined with "+", so Buy and Watch together give
        // "Buy+Watch" and fail a comparison with a single name.
        for (engine::GameObject* g : {&buy->gameObject(), &equip->gameObject(), &watch->gameObject()})
            if (g->activeSelf()) shown += (shown.empty() ? "" : "+") + g->name();
        return shown;
    }
    int Coins() const { return wallet->GetCoins(); }
};

}  // namespace screens_test
