/*
 * Exercises the skin catalogue and the shop rules on a small authored scene. Each test builds its
 * own CatalogueScene, fetches skins by id, acts on them and then checks both what the skins report
 * and the keys left in Settings. Ownership, gifts, worn items and advert counts are read back from
 * that store, so the key spellings checked here are part of the save format. The reference tests
 * go further and replace the catalogue under a live SkinReference, which must look its skin up
 * again rather than keep an old pointer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/skins/CatalogueScene.h"

using namespace skins_test;
using engine::Settings;
using game::ShopManager;
using M = game::SkinManager::UnlockMethod;

namespace {

TEST(SkinCatalogue, OwnershipFollowsTheMethodTheGiftFlagAndTheStoredKey) {
    CatalogueScene scene;
    // The skins are built by hand, so nothing has stored an unlock for them; ownedWithoutKey is
    // what isUnlocked() must answer from the skin's own data alone.
    struct Case {
        Skin skin;
        bool ownedWithoutKey;
    };
    // Only a coin skin priced 0 is owned from the start. The gift flag cancels that, and a 0 on an
    // advert or daily skin does not count as free.
    const Case cases[] = {
        {Paint("FREE", M::COINS, 0), true},          {Paint("FREE_GIFT", M::COINS, 0, true), false},
        {Paint("PRICED", M::COINS, 10), false},      {Paint("ADVERT", M::ADS, 0), false},
        {Paint("DAILY", M::DAILY_REWARD, 0), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.skin.isUnlocked(), c.ownedWithoutKey) << c.skin.ID;
        c.skin.UnlockSkin();
        EXPECT_TRUE(c.skin.isUnlocked()) << c.skin.ID;
        // The default of -1 tells a missing key from a stored 0. FREE must get its key too,
        // although it already read as owned before the call.
        EXPECT_EQ(Settings::Get().GetInt("TRUCK_COLOR.skin." + c.skin.ID + ".isUnlocked", -1), 1) << c.skin.ID;
    }
    const Skin flag = Accessory("FLAG_X", true, false, M::ADS, 1);
    flag.UnlockSkin();
    EXPECT_EQ(Settings::Get().GetInt("ACCESORIES.skin.FLAG_X.isUnlocked", -1), 1) << "keyed by the skin's own type";
}

TEST(SkinCatalogue, OnlyGiftSkinsCanBeGiven) {
    CatalogueScene scene;
    const Skin& gift = CatalogueScene::Get("WHITE");
    const Skin& plain = CatalogueScene::Get("BLUE");
    EXPECT_FALSE(gift.hasBeenGifted()) << "a gift is pending until given";
    EXPECT_TRUE(plain.hasBeenGifted()) << "a skin that is no gift reads as given";
    EXPECT_FALSE(Settings::Get().HasKey("WHITE.gifted")) << "reading creates nothing";
    // Gifting a skin without the gift flag must do nothing at all: no unlock and no key.
    plain.GiftSkin();
    EXPECT_FALSE(plain.isUnlocked());
    EXPECT_FALSE(Settings::Get().HasKey("BLUE.gifted"));
    // For a real gift, one call both unlocks the skin and records it as given.
    gift.GiftSkin();
    EXPECT_TRUE(gift.isUnlocked());
    EXPECT_EQ(Settings::Get().GetInt("WHITE.gifted", -1), 1);
}

TEST(SkinCatalogue, StartUpOrdersByUnlockMethodKeepingAuthoredOrderWithinOne) {
    CatalogueScene scene;
    // The sort must be stable: RED and BLUE are both coin skins and stay in authored order, ahead
    // of the advert skin GREEN.
    EXPECT_EQ(CatalogueScene::Ids(scene.skins->skinnedObjects[0].skins),
              (std::vector<std::string>{"RED", "BLUE", "WHITE", "GREEN", "CAMO", "GOLD", "BLACK"}));
    EXPECT_EQ(CatalogueScene::Ids(scene.skins->skinnedObjects[1].skins),
              (std::vector<std::string>{"FLAG_A", "FLAG_B", "HAT_A", "BAR", "CROWN", "HAT_B"}));
}

TEST(SkinCatalogue, StartUpPutsAccessoryGiftsNotOwnedBackToPending) {
    // Passing false leaves the catalogue unbuilt, so the keys below are already stored when
    // Build() runs the start-up pass that reads them.
    CatalogueScene scene(0, false);
    Settings::Get().SetInt("CROWN.gifted", 1);  // given once, but the unlock never landed
    Settings::Get().SetInt("WHITE.gifted", 1);  // paints are not touched
    scene.Build();
    EXPECT_EQ(Settings::Get().GetInt("CROWN.gifted", -1), 0);
    EXPECT_EQ(Settings::Get().GetInt("WHITE.gifted", -1), 1);
    EXPECT_FALSE(Settings::Get().HasKey("HAT_A.gifted")) << "skins that are no gift are left alone";
}

TEST(SkinCatalogue, LookupsAndTheActiveSkin) {
    CatalogueScene scene;
    EXPECT_EQ(SkinManager::GetSkinnedObject(1), &scene.skins->skinnedObjects[1]);
    EXPECT_EQ(SkinManager::GetSkinnedObject(7), nullptr);
    EXPECT_EQ(SkinManager::GetData("NOPE"), nullptr);
    SkinManager::skinnedObject& paints = scene.skins->skinnedObjects[0];
    ASSERT_TRUE(paints.activeSkin());
    EXPECT_EQ(paints.activeSkin()->ID, "RED") << "the default skin until one is chosen";
    // BLUE is not owned here, yet it is stored and becomes active: SetActiveSkin does not check
    // ownership, so callers have to.
    paints.SetActiveSkin(CatalogueScene::Get("BLUE"));
    EXPECT_EQ(Settings::Get().GetString("TRUCK_COLOR_ActiveSkin"), "BLUE");
    EXPECT_EQ(paints.activeSkin()->ID, "BLUE");
    // The default skin stands in only while nothing is stored. A stored id that no skin has gives
    // null, so callers must handle a null active skin.
    Settings::Get().SetString("TRUCK_COLOR_ActiveSkin", "GONE");
    EXPECT_EQ(paints.activeSkin(), nullptr);
}

TEST(SkinCatalogue, AnIdInTwoSkinnedObjectsResolvesToTheLastOne) {
    CatalogueScene scene(0, false);
    std::vector<Skin> accessories = CatalogueScene::Accessories();
    // RED now exists as a paint and as an accessory. GetData takes only an id, so the type of the
    // result shows which entry won.
    accessories.push_back(Accessory("RED", false, false));
    scene.Build(CatalogueScene::Paints(), accessories);
    EXPECT_EQ(SkinManager::GetData("RED")->skinType, SkinManager::SkinType::ACCESORIES);
}

TEST(SkinReference, AFailedLookupIsTriedAgainOnceTheCatalogueExists) {
    CatalogueScene scene(0, false);
    // The reference is created and read before any catalogue exists. The null it gets must not be
    // remembered, or the lookup after Build() would fail as well.
    const SkinManager::SkinReference ref("BLUE");
    EXPECT_EQ(ref.data(), nullptr) << "no catalogue yet";
    scene.Build();
    ASSERT_TRUE(ref.data());
    EXPECT_EQ(ref.data()->ID, "BLUE");
    const SkinManager::SkinReference empty("");
    EXPECT_EQ(empty.data(), nullptr) << "empty reads as NONE, which no skin is";
}

TEST(SkinReference, StaysOnItsSkinWhenTheListsAreReorderedOrRebuilt) {
    CatalogueScene scene;
    const SkinManager::SkinReference ref("GOLD");
    ASSERT_EQ(ref.data()->ID, "GOLD");
    std::vector<Skin>& paints = scene.skins->skinnedObjects[0].skins;
    // Reversing swaps the skins between the same addresses, so a pointer kept from the first
    // lookup would still be valid but name another skin. Checking the ID catches that.
    std::reverse(paints.begin(), paints.end());
    ASSERT_TRUE(ref.data());
    EXPECT_EQ(ref.data()->ID, "GOLD");
    EXPECT_EQ(ref.data(), SkinManager::GetData("GOLD"));

    // The next scene's catalogue, in another order: the reference follows it.
    scene.world.Destroy(scene.holder);
    // Destruction takes effect during the step; afterwards the reference must give null instead of
    // a pointer into the destroyed list.
    scene.world.Step(1.0 / 60);
    EXPECT_EQ(ref.data(), nullptr);
    std::vector<Skin> fewer = {Paint("GOLD", M::ONBOARDING), Paint("RED", M::COINS)};
    scene.Build(fewer, CatalogueScene::Accessories());
    ASSERT_TRUE(ref.data());
    // GOLD is authored first, but start-up sorting puts the coin skin RED ahead of it, so GOLD
    // ends at index 1.
    EXPECT_EQ(ref.data(), &scene.skins->skinnedObjects[0].skins[1]);
}

TEST(SkinReference, ComparesAndHashesByItsId) {
    const SkinManager::SkinReference a("X"), b("X"), c("Y");
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a == c);
    EXPECT_TRUE(a == std::string_view("X"));
    // Hashing exactly like the id string keeps equal references in the same bucket, as unordered
    // containers require.
    EXPECT_EQ(std::hash<SkinManager::SkinReference>{}(a), std::hash<std::string>{}("X"));
    EXPECT_EQ(SkinManager::SkinReference{}.id, "NONE");
}

TEST(SkinEquip, FlagsAndHatsAreExclusiveAndEquippingAgainTakesOff) {
    CatalogueScene scene;
    std::vector<std::string> raised;
    // The subscription has to be kept in a variable to stay connected. It is declared after
    // raised, so it is destroyed first and the callback cannot outlive the vector it writes to.
    const engine::Subscription sub =
        ShopManager::onChangeSkin.Subscribe([&](const Skin& s) { raised.push_back(s.ID); });
    // Lists worn ids in the fixed order of this array, not in the order they were equipped, so the
    // expected strings below follow the same order.
    auto worn = [] {
        std::string out;
        for (const char* id : {"FLAG_A", "FLAG_B", "HAT_A", "HAT_B", "BAR"})
            if (CatalogueScene::Get(id).isActive()) out += std::string(out.empty() ? "" : " ") + id;
        return out;
    };
    struct Step {
        const char* equip;
        const char* wornAfter;
    };
    // The steps build on each other: every row starts from what the row before left on, so
    // reordering them changes the expected results.
    const Step steps[] = {{"FLAG_A", "FLAG_A"},
                          {"BAR", "FLAG_A BAR"},
                          {"FLAG_B", "FLAG_B BAR"},  // the second flag takes the first one off
                          {"HAT_A", "FLAG_B HAT_A BAR"},
                          {"HAT_B", "FLAG_B HAT_B BAR"},
                          {"HAT_B", "FLAG_B BAR"},  // a worn hat equipped again comes off
                          {"BAR", "FLAG_B"}};
    for (const Step& step : steps) {
        CatalogueScene::Get(step.equip).ForceSkinActive();
        EXPECT_EQ(worn(), step.wornAfter) << "after " << step.equip;
        // The key holds the accessory equipped last, even when that call took it off: after the
        // second HAT_B it still reads HAT_B. What is worn must therefore be read from the isActive
        // keys.
        EXPECT_EQ(Settings::Get().GetString("ACCESORIES_ActiveSkin"), step.equip);
    }
    // One event per call: when FLAG_B pushes FLAG_A off, no second event is raised for FLAG_A.
    EXPECT_EQ(raised.size(), std::size(steps));
    EXPECT_EQ(Settings::Get().GetInt("FLAG_B.isActive", -1), 1);
    EXPECT_EQ(Settings::Get().GetInt("FLAG_A.isActive", -1), 0);

    CatalogueScene::Get("BLUE").ForceSkinActive();
    EXPECT_EQ(Settings::Get().GetString("TRUCK_COLOR_ActiveSkin"), "BLUE");
    EXPECT_FALSE(Settings::Get().HasKey("BLUE.isActive")) << "paint is worn through the active skin only";
    EXPECT_EQ(raised.back(), "BLUE");
}

TEST(ShopSet, AffordableNewAndShownFollowTheWalletAndTheShop) {
    CatalogueScene scene(120);
    // The set is left at its defaults and still answers for FLAG_B, an accessory, because these
    // checks go by the skin passed in.
    ShopManager::ShopSet paints;
    const Skin& blue = CatalogueScene::Get("BLUE");     // COINS 150
    const Skin& flagB = CatalogueScene::Get("FLAG_B");  // COINS 100
    const Skin& green = CatalogueScene::Get("GREEN");   // ADS
    const Skin& red = CatalogueScene::Get("RED");       // free

    EXPECT_FALSE(paints.CanAffordSkin(blue)) << "120 of 150 coins";
    EXPECT_TRUE(paints.CanAffordSkin(flagB));
    EXPECT_FALSE(paints.CanAffordSkin(red)) << "already owned";
    EXPECT_FALSE(paints.CanAffordSkin(green)) << "not sold for coins";
    EXPECT_TRUE(paints.IsOutfitNewlyAvailable(flagB));
    // An advert skin counts as available although CanAffordSkin refuses it, since no coins are
    // needed.
    EXPECT_TRUE(paints.IsOutfitNewlyAvailable(green));
    EXPECT_FALSE(paints.IsOutfitNewlyAvailable(blue));

    EXPECT_FALSE(paints.IsNew(green)) << "not owned";
    green.UnlockSkin();
    EXPECT_TRUE(paints.IsNew(green)) << "an owned advert skin is new until the shop showed it";
    EXPECT_FALSE(paints.ShownInShop(green));
    paints.ShowInShop(green);
    // The shown mark has its own key, type and id joined by an underscore, separate from the
    // unlock key.
    EXPECT_EQ(Settings::Get().GetInt("TRUCK_COLOR_GREEN", -1), 1);
    EXPECT_FALSE(paints.IsNew(green));
    EXPECT_FALSE(paints.IsNew(red)) << "an owned coin skin is never new";
    flagB.UnlockSkin();
    EXPECT_FALSE(paints.IsNew(flagB));
}

TEST(SkinKeys, AdvertsWatchedAndTheirNames) {
    CatalogueScene scene;
    const Skin& green = CatalogueScene::Get("GREEN");
    EXPECT_EQ(green.adsWatched(), 0);
    green.SetAdsWatched(2);
    EXPECT_EQ(Settings::Get().GetInt("ADSWATCHED.GREEN", -1), 2);
    EXPECT_EQ(green.adsWatched(), 2);
    // Writing a float replaces the integer under the same key, so the integer read falls back to 0
    // and not to 3.
    Settings::Get().SetFloat("ADSWATCHED.GREEN", 3.0f);
    EXPECT_EQ(green.adsWatched(), 0) << "a key of another type reads as the default";
}

}  // namespace
