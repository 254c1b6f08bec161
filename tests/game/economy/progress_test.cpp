/*
 * Exercises tier rewards and vehicle unlocks against a small catalogue of skins. ProgressScene
 * seeds the settings, fills both managers' lists and then activates them, so a test begins with
 * the state a game start leaves behind. Tier plays come from raising the level completion event,
 * while vehicle plays are set by hand. Filling a tier and unlocking it are separate: completions
 * move a counter, and UnlockStep then unlocks the tier and hands out its gifts. The outcome is
 * checked both through the managers and through the settings keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/economy/TierManager.h"
#include "game/economy/VehicleUnlockManager.h"
#include "game/level/LevelManager.h"
#include "tests/game/skins/CatalogueScene.h"

using engine::Settings;
using game::TierManager;
using game::VehicleUnlockManager;
using skins_test::CatalogueScene;
using Ref = game::SkinManager::SkinReference;

namespace {

// Builds a tier from by-value arguments that are moved into place, so callers can pass
// temporaries. The two floats bound the tier's stretch of the meter: in the default list B covers
// 0 to 0.5 and C covers 0.5 to 1, so one tier's target is the next one's start.
TierManager::Tier MakeTier(std::string id, int plays, std::vector<std::string> gifts, float from, float to) {
    TierManager::Tier t;
    t.ID = std::move(id);
    t.playsNeeded = plays;
    // The loop takes a non-const reference so that the strings can be moved; they belong to the
    // parameter's own copy, not to the caller.
    for (std::string& g : gifts) t.gifts.emplace_back(std::move(g));
    t.meterDTFrom = from;
    t.meterDTTarget = to;
    return t;
}

// The skin is kept as a reference by ID, so the name has to match a paint in the catalogue for the
// reward to be found.
VehicleUnlockManager::VehicleUnlock MakeVehicle(std::string id, std::string skin, int plays) {
    VehicleUnlockManager::VehicleUnlock v;
    v.ID = std::move(id);
    v.skin = Ref(std::move(skin));
    v.playsToFill = plays;
    return v;
}

// The catalogue of the skins tests with tiers A (0 plays), B (3), C (5) and
// two vehicles (4 and 6 plays), all giving catalogue gifts.
struct ProgressScene {
    // The holder and both managers live in this member's world, so the pointers below are borrowed
    // and end with it.
    CatalogueScene catalogue;
    engine::GameObject* holder = nullptr;
    TierManager* tiers = nullptr;
    VehicleUnlockManager* vehicles = nullptr;

    // The optional callback runs once the catalogue member exists but before the paints are built
    // and the managers wake, so the start sees the seeded keys as if an earlier session had left
    // them. An empty callback seeds nothing.
    explicit ProgressScene(std::vector<TierManager::Tier> tierList = DefaultTiers(),
                           const std::function<void(engine::SettingsStore&)>& stored = {})
        : catalogue(0, false) {
        if (stored) stored(Settings::Get());
        catalogue.Build(Paints(), CatalogueScene::Accessories());
        holder = catalogue.world.CreateObject("Progression");
        // The holder stays inactive while components are added and their lists filled. Activated
        // earlier, the managers could begin with empty lists.
        holder->SetActive(false);
        tiers = holder->AddComponent<TierManager>();
        tiers->tiers = std::move(tierList);
        vehicles = holder->AddComponent<VehicleUnlockManager>();
        vehicles->vehicles = {MakeVehicle("V_ORANGE", "ORANGE", 4), MakeVehicle("V_CAMO", "CAMO_GIFT", 6)};
        holder->SetActive(true);
        // One frame runs here, so each test looks at the state after the first update.
        catalogue.world.Step(1.0 / 60);
    }
    static std::vector<skins_test::Skin> Paints() {
        using M = game::SkinManager::UnlockMethod;
        std::vector<skins_test::Skin> paints = CatalogueScene::Paints();
        // These six IDs are the ones named by the default tiers and the two vehicles. A gift added
        // to either list needs a paint here too, for Owned to look up.
        for (const char* id : {"A_GIFT", "B_GIFT", "B_GIFT2", "C_GIFT", "ORANGE", "CAMO_GIFT"})
            paints.push_back(skins_test::Paint(id, M::COINS, 0, true));
        return paints;
    }
    // The plays are counted per tier, not from the beginning: after the 3 plays of B, C needs 5
    // more, so the whole list takes 8 completions.
    static std::vector<TierManager::Tier> DefaultTiers() {
        return {MakeTier("A", 0, {"A_GIFT"}, 0, 0), MakeTier("B", 3, {"B_GIFT", "B_GIFT2"}, 0, 0.5f),
                MakeTier("C", 5, {"C_GIFT"}, 0.5f, 1)};
    }
    // Returns the element inside the manager's own vector, which is why tests can compare its
    // address with what GetNextTier returns. Resizing the list would invalidate it.
    TierManager::Tier& tier(size_t i) const { return tiers->tiers[i]; }
    // Raising the event stands in for a finished level; the tier counters react to the event
    // alone.
    static void CompleteLevel() { game::LevelManager::onProgressLevel.Raise(); }
    static bool Owned(const char* id) { return CatalogueScene::Get(id).isUnlocked(); }
};

TEST(Tiers, AFirstStartUnlocksTheFreeTierAndHoldsBackTheOthersGifts) {
    ProgressScene s;
    EXPECT_TRUE(s.tier(0).isUnlocked());
    // The default of -1 tells a key that was not written from one stored as 0.
    EXPECT_EQ(Settings::Get().GetInt("A.unlocked", -1), 1);
    EXPECT_TRUE(ProgressScene::Owned("A_GIFT"));
    EXPECT_EQ(Settings::Get().GetInt("A_GIFT.gifted", -1), 1);
    // A gift held back has an explicit 0 in its key, and this goes for the second gift of B as
    // well as the first ones.
    for (const char* gift : {"B_GIFT", "B_GIFT2", "C_GIFT"}) {
        EXPECT_FALSE(ProgressScene::Owned(gift)) << gift;
        EXPECT_EQ(Settings::Get().GetInt(std::string(gift) + ".gifted", -1), 0) << gift;
    }
    EXPECT_EQ(TierManager::GetCurrentTier(), &s.tier(0));
    EXPECT_EQ(TierManager::GetNextTier(), &s.tier(1));
    EXPECT_EQ(TierManager::GetPreviousTier(), nullptr);
}

TEST(Tiers, PlaysFillTheNextTierWhichUnlocksAtTheMeterStep) {
    ProgressScene s;
    struct Row {
        int completions;  // in total so far
        int playsB, playsC;
        float progressB;
    };
    // C stays at 0 throughout because a completion counts for just one tier, the next locked one.
    // B needs 3 plays, so each one adds a third.
    const Row rows[] = {{1, 1, 0, 1 / 3.0f}, {2, 2, 0, 2 / 3.0f}, {3, 3, 0, 1.0f}};
    int done = 0;
    // The rows hold running totals, so the inner loop raises only the difference from the row
    // before.
    for (const Row& r : rows) {
        while (done < r.completions) ProgressScene::CompleteLevel(), ++done;
        EXPECT_EQ(s.tier(1).currentPlays(), r.playsB) << r.completions;
        EXPECT_EQ(Settings::Get().GetInt("B.Plays", -1), r.playsB);
        EXPECT_EQ(s.tier(2).currentPlays(), r.playsC);
        EXPECT_FLOAT_EQ(s.tier(1).progressDT(), r.progressB);
        EXPECT_FALSE(s.tier(1).isUnlocked()) << "completions alone unlock nothing";
    }
    // B is full, so the meter stands at B's target: 0 + 1 * (0.5 - 0) = 0.5.
    EXPECT_FLOAT_EQ(s.tier(1).MeterValue(), 0.5f);

    const TierManager::UnlockResult result = TierManager::UnlockStep(s.tier(1));
    EXPECT_TRUE(result.unlocked);
    ASSERT_TRUE(result.gift);
    EXPECT_EQ(result.gift->id, "B_GIFT") << "the first gift is the one shown";
    EXPECT_FLOAT_EQ(result.meter, 0.5f) << "the meter moves to the start of C";
    EXPECT_TRUE(ProgressScene::Owned("B_GIFT"));
    EXPECT_TRUE(ProgressScene::Owned("B_GIFT2"));
    // B is unlocked now, so A is the tier before the current one; at a first start this was null.
    EXPECT_EQ(TierManager::GetPreviousTier(), &s.tier(0));

    ProgressScene::CompleteLevel();
    EXPECT_EQ(s.tier(1).currentPlays(), 3);
    EXPECT_EQ(s.tier(2).currentPlays(), 1) << "the next completion counts for C";
    EXPECT_FALSE(TierManager::UnlockStep(s.tier(2)).unlocked);
    // One play of five is 0.2 of the stretch from 0.5 to 1, so the meter reads 0.5 + 0.2 * 0.5 =
    // 0.6.
    EXPECT_FLOAT_EQ(TierManager::UnlockStep(s.tier(2)).meter, 0.6f);
}

TEST(Tiers, OnceAllAreUnlockedACompletionChangesNoTierKey) {
    ProgressScene s;
    for (int i = 0; i < 3; ++i) ProgressScene::CompleteLevel();
    TierManager::UnlockStep(s.tier(1));
    // Without the unlock of B just above, these five would not reach C, because plays go to the
    // first tier that is still locked.
    for (int i = 0; i < 5; ++i) ProgressScene::CompleteLevel();
    const TierManager::UnlockResult last = TierManager::UnlockStep(s.tier(2));
    EXPECT_TRUE(last.unlocked);
    EXPECT_FLOAT_EQ(last.meter, 1) << "no locked tier left";
    EXPECT_EQ(TierManager::MeterTier(), &s.tier(2)) << "the meter shows the last tier";
    EXPECT_FALSE(TierManager::UnlockStep(s.tier(2)).gift) << "its gift was handed out already";
    const int plays[] = {s.tier(0).currentPlays(), s.tier(1).currentPlays(), s.tier(2).currentPlays()};
    ProgressScene::CompleteLevel();
    EXPECT_EQ(s.tier(0).currentPlays(), plays[0]);
    EXPECT_EQ(s.tier(1).currentPlays(), plays[1]);
    EXPECT_EQ(s.tier(2).currentPlays(), plays[2]);
    // A needs no plays and is unlocked at the start, so no completion is counted for it and its
    // key is not created.
    EXPECT_FALSE(Settings::Get().HasKey("A.Plays"));
}

TEST(Tiers, AFullTierUnlocksWhenItsFirstGiftWasGivenOrItHasNone) {
    // B's first gift was given already (by a vehicle, say); C gives nothing.
    std::vector<TierManager::Tier> list = {MakeTier("A", 0, {"A_GIFT"}, 0, 0),
                                           MakeTier("B", 1, {"ORANGE", "B_GIFT"}, 0, 0.5f),
                                           MakeTier("C", 1, {}, 0.5f, 1)};
    ProgressScene s(list);
    // Gifting ORANGE beforehand leaves B with a first gift that is no longer pending. Were the
    // unlock tied to that gift, B would stay locked and keep taking the plays meant for C.
    CatalogueScene::Get("ORANGE").GiftSkin();
    ProgressScene::CompleteLevel();
    const TierManager::UnlockResult b = TierManager::UnlockStep(s.tier(1));
    EXPECT_TRUE(b.unlocked);
    EXPECT_TRUE(s.tier(1).isUnlocked());
    EXPECT_FALSE(b.gift) << "only a pending gift is shown";
    EXPECT_TRUE(ProgressScene::Owned("B_GIFT")) << "the other gifts are still given";
    EXPECT_EQ(TierManager::GetNextTier(), &s.tier(2)) << "plays now count for the next tier";

    ProgressScene::CompleteLevel();
    const TierManager::UnlockResult c = TierManager::UnlockStep(s.tier(2));
    EXPECT_TRUE(c.unlocked);
    EXPECT_FALSE(c.gift);
    EXPECT_FLOAT_EQ(c.meter, 1);
}

TEST(Tiers, AnUnlockedTierWhoseGiftsDidNotLandGivesThemAtStart) {
    // The seeded keys say B is unlocked while nothing records its gifts as given. The start has to
    // compare the two and catch up, without touching C, which has no plays.
    ProgressScene s(ProgressScene::DefaultTiers(), [](engine::SettingsStore& store) {
        store.SetInt("B.Plays", 3);
        store.SetInt("B.unlocked", 1);  // the process ended before the gifts were given
    });
    EXPECT_TRUE(ProgressScene::Owned("B_GIFT"));
    EXPECT_TRUE(ProgressScene::Owned("B_GIFT2"));
    EXPECT_FALSE(ProgressScene::Owned("C_GIFT"));
}

TEST(VehicleUnlocks, FourPlaysFillAFourPlayVehicle) {
    ProgressScene s;
    VehicleUnlockManager::VehicleUnlock* orange = VehicleUnlockManager::GetNextVehicle();
    ASSERT_EQ(orange, &s.vehicles->vehicles[0]);
    EXPECT_EQ(Settings::Get().GetInt("ORANGE.gifted", -1), 0) << "the reward is pending";
    const float shown[] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (int play = 1; play <= 4; ++play) {
        // The count is raised through the setter, which also stores it; the key is checked after
        // the loop.
        orange->SetCurrentPlays(orange->currentPlays() + 1);
        EXPECT_FLOAT_EQ(orange->unlockDT(), shown[play - 1]) << play;
        EXPECT_EQ(orange->isUnlocked(), play == 4) << play;
    }
    EXPECT_EQ(Settings::Get().GetInt("V_ORANGE.currentplays", -1), 4);
    // A full vehicle is passed over, even though its skin has not been handed over yet.
    EXPECT_EQ(VehicleUnlockManager::GetNextVehicle(), &s.vehicles->vehicles[1]);

    // Declared before the subscription, so the vector outlives the handler that writes into it.
    std::vector<std::string> raised;
    const engine::Subscription sub =
        game::ShopManager::onChangeSkin.Subscribe([&](const skins_test::Skin& skin) { raised.push_back(skin.ID); });
    orange->SetSkin();
    EXPECT_TRUE(ProgressScene::Owned("ORANGE"));
    EXPECT_EQ(raised, std::vector<std::string>{"ORANGE"});
}

TEST(VehicleUnlocks, AVehicleFilledButNotHandedOverIsHandedOverAtTheNextStart) {
    // Only the play count is seeded. The start must conclude from 4 of 4 plays that the reward is
    // still owed, and leave the 6-play vehicle alone.
    ProgressScene s(ProgressScene::DefaultTiers(),
                    [](engine::SettingsStore& store) { store.SetInt("V_ORANGE.currentplays", 4); });
    EXPECT_TRUE(ProgressScene::Owned("ORANGE"));
    EXPECT_EQ(Settings::Get().GetInt("ORANGE.gifted", -1), 1);
    EXPECT_EQ(Settings::Get().GetString("TRUCK_COLOR_ActiveSkin"), "ORANGE") << "worn, as when taken on the screen";
    EXPECT_FALSE(ProgressScene::Owned("CAMO_GIFT"));
    EXPECT_EQ(Settings::Get().GetInt("CAMO_GIFT.gifted", -1), 0);
}

TEST(VehicleReference, ResolvesByIdAndRetriesAFailedLookup) {
    const VehicleUnlockManager::VehicleReference camo("V_CAMO");
    // Clearing the instance makes the first lookup fail even if an earlier test left one behind.
    // The same reference object is asked again once the scene exists, which shows that a null
    // result is not remembered.
    game::SkinManager::instance = nullptr;
    EXPECT_EQ(camo.data(), nullptr);
    ProgressScene s;
    ASSERT_TRUE(camo.data());
    EXPECT_EQ(camo.data()->playsToFill, 6);
    EXPECT_EQ(VehicleUnlockManager::GetData("V_CAMO"), camo.data());
    EXPECT_EQ(VehicleUnlockManager::VehicleReference{}.id, "NONE");
    EXPECT_TRUE(camo == std::string_view("V_CAMO"));
    EXPECT_TRUE(camo == VehicleUnlockManager::VehicleReference("V_CAMO"));
    // Equal hashes for a reference and its plain ID keep hashing in step with the comparison by
    // ID.
    EXPECT_EQ(std::hash<VehicleUnlockManager::VehicleReference>{}(camo), std::hash<std::string>{}("V_CAMO"));
}

}  // namespace
