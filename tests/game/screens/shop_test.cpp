/*
 * Drives the shop screen as a player would: select a skin, press buy, watch or equip, then compare
 * the balance, the skin's state and the button on offer. Adverts are answered by a script with a
 * delay, so the tests can press again or select another skin while an answer is pending. The scene
 * holds the world, wallet and screen, and a skin is fetched again by its id after each action.
 * Further tests cover the tiles of both tabs, paging and the swap of worn hats.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "sdk/ads/Ads.h"
#include "tests/game/screens/ShopScene.h"

using game::UIShop;
using screens_test::ShopScene;
using SDKManager::AdOutcome;
using SDKManager::Ads;
using SDKManager::AdVariant;
using testing_support::StepSeconds;

namespace {

TEST(Shop, OffersExactlyOneActionForEachStateOfASkin) {
    // One row per state: arrange changes the skin before it is selected, and shown names the one
    // button expected. The label and interactable fields are compared in the branch for that
    // button.
    struct Case {
        const char* skin;
        std::function<void()> arrange;
        const char* shown;
        const char* label;
        bool interactable;
    };
    const std::vector<Case> cases = {
        {"FLAG_A", [] {}, "Equip", "EQUIP", true},  // free, owned, not worn
        {"FLAG_A", [] { skins_test::CatalogueScene::Get("FLAG_A").SetIsActive(true); }, "Equip", "UNEQUIP", true},
        {"RED", [] {}, "Equip", "EQUIP", true},  // a paint carries no worn mark
        {"BLUE", [] {}, "Buy", "150", true},
        {"FLAG_B", [] {}, "Buy", "100", false},  // with a balance of 90
        {"HAT_B", [] {}, "Watch", "WATCH\n0/3", true},
        {"BLACK", [] { skins_test::CatalogueScene::Get("BLACK").SetHasBeenGifted(false); }, "", "", false},
    };
    for (const Case& c : cases) {
        // FLAG_B costs 100, so a balance of 90 leaves its button visible but not pressable; the
        // other rows get 500, enough for the 150 of BLUE.
        ShopScene s(std::string(c.skin) == "FLAG_B" ? 90 : 500);
        Ads::SetScript(AdVariant::RV_SHOP_UNLOCK, {.available = true});
        // The state has to be changed before the selection, because selecting is what draws the
        // buttons that are read next.
        c.arrange();
        s.Select(c.skin);
        EXPECT_EQ(s.Shown(), c.shown) << c.skin;
        if (std::string(c.shown) == "Equip") {
            EXPECT_EQ(ShopScene::Label(s.equip), c.label) << c.skin;
            EXPECT_EQ(s.equip->IsInteractable(), c.interactable) << c.skin;
        } else if (std::string(c.shown) == "Buy") {
            EXPECT_EQ(ShopScene::Label(s.buy), c.label) << c.skin;
            EXPECT_EQ(s.buy->IsInteractable(), c.interactable) << c.skin;
        } else if (std::string(c.shown) == "Watch") {
            EXPECT_EQ(ShopScene::Label(s.watch->button.get()), c.label) << c.skin;
        }
    }
}

// The price has to be taken once for two presses: 400 less 150 leaves 250, where a second charge
// would leave 100.
TEST(Shop, ABuyChargesOnceHoweverOftenItIsPressed) {
    ShopScene s(400);
    s.Select("BLUE");
    s.screen->OnClickBuy();
    s.screen->OnClickBuy();
    EXPECT_EQ(s.Coins(), 250);
    EXPECT_TRUE(ShopScene::Get("BLUE").isUnlocked());
    EXPECT_EQ(s.Shown(), "Equip") << "an owned skin offers only the equip step";

    s.Select("FLAG_B");
    // Selecting drew an enabled button at 250 coins for a price of 100. Taking 200 leaves 50, so
    // the press itself has to check the balance again and refuse.
    s.wallet->DecreaseCoins(200);  // the balance falls below the price after the buttons were drawn
    s.screen->OnClickBuy();
    EXPECT_EQ(s.Coins(), 50);
    EXPECT_FALSE(ShopScene::Get("FLAG_B").isUnlocked());
}

// The price is the balance held between 0 and 5000: 7000 gives a price of 5000 and leaves 2000,
// while 1200 is spent whole. At -300 the price is 0, yet the skin stays locked and the balance
// unchanged.
TEST(Shop, AnOnboardingSkinCostsTheWholeBalanceUpToFiveThousand) {
    struct Case {
        int balance, price, left;
    };
    for (const Case c : {Case{1200, 1200, 0}, Case{7000, 5000, 2000}, Case{0, 0, 0}, Case{-300, 0, -300}}) {
        ShopScene s(c.balance);
        s.Select("GOLD");
        EXPECT_EQ(s.Shown(), "Buy") << c.balance;
        EXPECT_EQ(ShopScene::Get("GOLD").value, c.price) << c.balance;
        s.screen->OnClickBuy();
        // The second press comes when the skin is owned or was refused, and must leave the balance
        // as it is.
        s.screen->OnClickBuy();
        EXPECT_EQ(s.Coins(), c.left) << c.balance << ": a negative balance never pays the buyer";
        EXPECT_EQ(ShopScene::Get("GOLD").isUnlocked(), c.balance >= 0) << c.balance;
    }
}

TEST(Shop, WatchedAdvertsCountTowardsTheSkinTheyWereAskedFor) {
    ShopScene s(0);
    // The answer comes 0.2 seconds after the request, so presses made before the world is stepped
    // fall within the wait.
    Ads::SetScript(AdVariant::RV_SHOP_UNLOCK, {.available = true, .outcome = AdOutcome::Watched, .answerAfter = 0.2f});
    s.Select("HAT_B");
    for (int watched = 1; watched <= 3; ++watched) {
        s.screen->OnClickWatch();
        s.screen->OnClickWatch();  // a second press while the advert runs asks for nothing
        // Half a second outlasts the answer. Two presses must raise the count by one, giving 1, 2
        // and 3 over the loop.
        StepSeconds(s.world, 0.5);
        EXPECT_EQ(ShopScene::Get("HAT_B").adsWatched(), watched);
        // The third advert completes the 3 needed and unlocks the skin, so there is no progress
        // label left to read.
        if (watched < 3) {
            EXPECT_EQ(ShopScene::Label(s.watch->button.get()), "WATCH\n" + std::to_string(watched) + "/3");
        }
    }
    EXPECT_TRUE(ShopScene::Get("HAT_B").isUnlocked());
    EXPECT_EQ(s.Shown(), "Equip");

    // An answer that comes once another skin is selected still counts for the one asked for.
    s.Select("GREEN");
    s.screen->OnClickWatch();
    // The selection moves on before any step, so the request must keep its own skin rather than
    // read the current one when the answer arrives.
    s.Select("FLAG_A");
    StepSeconds(s.world, 0.5);
    EXPECT_EQ(ShopScene::Get("GREEN").adsWatched(), 1);

    Ads::SetScript(AdVariant::RV_SHOP_UNLOCK, {.available = true, .outcome = AdOutcome::Closed, .answerAfter = 0.2f});
    s.Select("GREEN");
    s.screen->OnClickWatch();
    StepSeconds(s.world, 0.5);
    EXPECT_EQ(ShopScene::Get("GREEN").adsWatched(), 1) << "an advert closed early changes nothing";
}

TEST(Shop, BothTabsGetTilesAndAGiftNotGivenHasNone) {
    ShopScene s(0);
    // Reads the ids in tile order, which lets the last tile be compared with the selection further
    // down.
    const auto ids = [](const std::vector<engine::Ref<game::UIShopItem>>& items) {
        std::vector<std::string> out;
        for (const auto& item : items) out.push_back(item->skin.id);
        return out;
    };
    const std::vector<std::string> paints = ids(s.screen->handSkinShopItems);
    EXPECT_EQ(paints.size(), 5u) << "seven paints less the two gifts not given";
    EXPECT_EQ(std::count(paints.begin(), paints.end(), "WHITE"), 0);
    // Six accessories less CROWN, the gift not yet given.
    EXPECT_EQ(ids(s.screen->cardSkinShopItems).size(), 5u);

    ShopScene::Get("WHITE").GiftSkin();
    // The tiles are drawn anew after the gift; the count of exactly one also shows that the old
    // tiles were not kept beside the new.
    s.screen->Populate();
    const std::vector<std::string> after = ids(s.screen->handSkinShopItems);
    EXPECT_EQ(std::count(after.begin(), after.end(), "WHITE"), 1);

    // A tile press selects its skin.
    s.screen->cardSkinShopItems.back()->SelectHero();
    EXPECT_EQ(s.screen->currentSkin.id, ids(s.screen->cardSkinShopItems).back());
}

// With two characters, one step up from index 1 wraps to 0 and one step down from 0 wraps to 1.
TEST(Shop, PagingWrapsAndAnUnknownSkinIsReported) {
    ShopScene s(0);
    s.screen->characterIndex = 1;
    s.screen->SetCharacter(1);
    EXPECT_EQ(s.screen->characterIndex, 0);
    s.screen->SetCharacter(-1);
    EXPECT_EQ(s.screen->characterIndex, 1);

    testing_support::LogCapture log;
    s.screen->UnlockAndActivateSkin(game::SkinManager::SkinType::ACCESORIES, "NOPE");
    EXPECT_TRUE(log.Contains("Attempting to activate a non-existant skin: ACCESORIES - NOPE"));
    // The known id takes the same call as the unknown one, and is unlocked without the three
    // adverts it would otherwise need.
    s.screen->UnlockAndActivateSkin(game::SkinManager::SkinType::ACCESORIES, "HAT_B");
    EXPECT_TRUE(ShopScene::Get("HAT_B").isUnlocked());
    EXPECT_TRUE(ShopScene::Get("HAT_B").isActive());
}

TEST(Shop, EquippingAHatTakesTheWornOneOff) {
    ShopScene s(0);
    // CROWN is a gift, so it is given first; HAT_A is free and can be worn straight away. Both are
    // hats, and only one hat may be worn.
    ShopScene::Get("CROWN").GiftSkin();
    s.Select("HAT_A");
    s.screen->OnClickOwned();
    EXPECT_TRUE(ShopScene::Get("HAT_A").isActive());
    s.Select("CROWN");
    s.screen->OnClickOwned();
    EXPECT_FALSE(ShopScene::Get("HAT_A").isActive());
    EXPECT_TRUE(ShopScene::Get("CROWN").isActive());
    EXPECT_EQ(ShopScene::Label(s.equip), "UNEQUIP");
}

}  // namespace
