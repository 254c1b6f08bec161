/*
 * Checks what coins buy: the bonus, the health and the next vehicle. Each test builds a
 * PurchaseScene with a balance, triggers a purchase on one of its components and compares the
 * coins, the stored value and the level counter. Time matters for health, whose first value is
 * stored half a second after the start, so tests step the world past that moment or deliberately
 * buy before it. Refusals come in two kinds: too few coins shows the notice, while a reached limit
 * stays silent.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/level/LevelScoreTracker.h"
#include "tests/game/economy/PurchaseScene.h"

using economy_test::PurchaseScene;
using engine::Settings;
using testing_support::StepSeconds;

namespace {

TEST(CoinPurchases, EachPurchasePaysItsPriceOrShowsTheNoticeAndChangesNothing) {
    // One row for each thing on sale, so the same two scenarios, one coin short and exactly
    // enough, run for all of them. The value is read as text because bonus and health are stored
    // as floats and the vehicle as an integer.
    struct Kind {
        const char* name;
        int price;
        std::function<void(PurchaseScene&)> buy;
        const char* counter;
        std::function<std::string()> value;  // the stored value bought
    };
    const Kind kinds[] = {
        {"bonus", 40, [](PurchaseScene& s) { s.bonus->Buybonus(); }, "BonusLevel",
         [] { return std::to_string(PurchaseScene::Float("BuyBonus")); }},
        {"health", 50, [](PurchaseScene& s) { s.health->Buyhealth(); }, "HealthLevel",
         [] { return std::to_string(PurchaseScene::Float("BuyHealth")); }},
        {"vehicle", 50, [](PurchaseScene& s) { s.vehicles->Buyvehicle(); }, "VehicleLevel",
         [] { return std::to_string(PurchaseScene::Int("BuyVehicle")); }},
    };
    // In the order of the kinds table: bonus 1 + 1, health 3 + 1, vehicle 0 + 1. The floats go
    // through to_string here as well, since that prints six decimals and a literal "2" would not
    // match.
    const std::string bought[] = {std::to_string(2.0f), std::to_string(4.0f), "1"};
    for (size_t k = 0; k < std::size(kinds); ++k) {
        const Kind& kind = kinds[k];
        {
            PurchaseScene s(kind.price - 1);
            // Without this wait the first health could be stored between the two readings and look
            // like the effect of a purchase.
            StepSeconds(s.world, 0.6);  // the first health is stored
            const std::string before = kind.value();
            kind.buy(s);
            EXPECT_EQ(PurchaseScene::Coins(), kind.price - 1) << kind.name;
            EXPECT_EQ(kind.value(), before) << kind.name;
            // The counter starts at 1, so 1 means that nothing was bought.
            EXPECT_EQ(PurchaseScene::Int(kind.counter), 1) << kind.name;
            EXPECT_TRUE(s.notice->activeSelf()) << kind.name;
            StepSeconds(s.world, 0.55);
            EXPECT_FALSE(s.notice->activeSelf()) << kind.name << ": the notice shows for half a second";
        }
        {
            // A balance equal to the price is enough, and it leaves exactly zero.
            PurchaseScene s(kind.price);
            StepSeconds(s.world, 0.6);
            kind.buy(s);
            EXPECT_EQ(PurchaseScene::Coins(), 0) << kind.name;
            EXPECT_EQ(s.wallet->coins, 0) << kind.name << ": through the wallet";
            EXPECT_EQ(kind.value(), bought[k]) << kind.name;
            EXPECT_EQ(PurchaseScene::Int(kind.counter), 2) << kind.name;
            EXPECT_FALSE(s.notice->activeSelf()) << kind.name;
        }
    }
}

TEST(CoinPurchases, AFreshInstallStoresItsStartValuesWithTheirTypes) {
    PurchaseScene s(0);
    engine::SettingsStore& store = Settings::Get();
    EXPECT_FLOAT_EQ(store.GetFloat("BuyBonus", -1), 1);
    EXPECT_EQ(store.GetInt("BuyBonus", -1), -1) << "a float, not an integer";
    EXPECT_EQ(store.GetInt("BonusLevel", -1), 1);
    EXPECT_EQ(store.GetInt("BuyVehicle", -1), 0);
    EXPECT_EQ(store.GetInt("VehicleLevel", -1), 1);
    EXPECT_EQ(store.GetInt("HealthLevel", -1), 1);
    // The key must be absent at this point, not merely zero; a purchase made in this window takes
    // another path, tested further down.
    EXPECT_FALSE(store.HasKey("BuyHealth")) << "taken half a second after start";
    StepSeconds(s.world, 0.55);
    EXPECT_FLOAT_EQ(store.GetFloat("BuyHealth", -1), 3);
    EXPECT_EQ(store.GetInt("BuyHealth", -1), -1);

    // The next scene reads what is stored.
    PurchaseScene again(0, 3, true, [](engine::SettingsStore& next) {
        // The seeded values differ from the fresh ones, 1 and 0, so a start that overwrote the
        // store would be noticed.
        next.SetFloat("BuyBonus", 4);
        next.SetInt("BuyVehicle", 2);
    });
    EXPECT_FLOAT_EQ(again.bonus->playerBonus, 4);
    EXPECT_EQ(again.vehicles->playerVehicle, 2);
    EXPECT_EQ(again.Shown(), std::vector<int>{2});
}

TEST(BuyHealth, APurchaseAddsAHeartUpToFive) {
    struct Case {
        float stored;
        float after;  // -1: refused
    };
    // A purchase adds a whole heart or nothing. Thus 4 becomes 5, while 4.5 is refused because it
    // would end at 5.5, and it is not trimmed to 5. A stored 7 is already over the limit and is
    // left alone.
    const Case cases[] = {{3.0f, 4.0f}, {4.0f, 5.0f}, {5.0f, -1}, {4.5f, -1}, {7.0f, -1}};
    for (const Case& c : cases) {
        PurchaseScene s(500);
        // Written after the scene is built, so the purchase has to read the store at the time of
        // buying.
        Settings::Get().SetFloat("BuyHealth", c.stored);
        s.health->Buyhealth();
        if (c.after < 0) {
            EXPECT_FLOAT_EQ(PurchaseScene::Float("BuyHealth"), c.stored) << c.stored;
            EXPECT_EQ(PurchaseScene::Coins(), 500) << c.stored << ": nothing charged";
            EXPECT_EQ(PurchaseScene::Int("HealthLevel"), 1) << c.stored;
            EXPECT_FALSE(s.notice->activeSelf()) << c.stored << ": coins were not the reason";
        } else {
            EXPECT_FLOAT_EQ(PurchaseScene::Float("BuyHealth"), c.after) << c.stored;
            EXPECT_EQ(PurchaseScene::Coins(), 450) << c.stored;
            EXPECT_EQ(s.scene.player->playerHealth, int(c.after)) << c.stored << ": applied to the vehicle";
            EXPECT_EQ(s.scene.truck->playerStartHealth, int(c.after)) << c.stored;
        }
    }
}

TEST(BuyHealth, APurchaseBeforeTheFirstHealthIsStoredStartsFromTheVehicle) {
    PurchaseScene s(100);
    s.health->Buyhealth();  // within the first half second
    EXPECT_FLOAT_EQ(PurchaseScene::Float("BuyHealth"), 4) << "the vehicle's 3, plus one";
    EXPECT_EQ(s.scene.player->playerHealth, 4);
    // Runs past the half-second mark. A first-health step that stored the vehicle's 3 without
    // looking would undo the purchase here.
    StepSeconds(s.world, 1);
    EXPECT_FLOAT_EQ(PurchaseScene::Float("BuyHealth"), 4) << "the first-health step keeps the purchase";
    EXPECT_EQ(s.scene.player->playerHealth, 4);
}

TEST(BuyHealth, IncreaseAndReadRoundFirst) {
    PurchaseScene s(0);
    // 3.6 is rounded to 4 and then raised by 10, giving 14 and not 13.6. The limit of five hearts
    // applies to purchases and not to this call.
    Settings::Get().SetFloat("BuyHealth", 3.6f);
    s.health->IncreaseHealth();
    EXPECT_FLOAT_EQ(PurchaseScene::Float("BuyHealth"), 14);
    EXPECT_EQ(s.scene.player->playerHealth, 14);
    // Halves go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. Rounding halves up would turn
    // the first into 3.
    for (const auto& [stored, rounded] : {std::pair{2.5f, 2}, {3.5f, 4}, {3.4f, 3}}) {
        Settings::Get().SetFloat("BuyHealth", stored);
        EXPECT_EQ(s.health->GetHealth_FromPP(), rounded) << stored;
    }
}

TEST(BuyHealth, BoughtHealthIsTheStartOfTheNextRun) {
    // The scene's objects come first, then the level creates the vehicle (as the game does).
    PurchaseScene s(0, 3, false);
    // The health is stored before the vehicle is created, so the vehicle has to pick it up on its
    // first frame.
    Settings::Get().SetFloat("BuyHealth", 5);
    game::LevelScoreTracker* tracker =
        s.world.CreateObject("LevelScoreTracker")->AddComponent<game::LevelScoreTracker>();
    s.scene.BuildVehicle();
    s.world.Step(1.0 / 60);
    EXPECT_EQ(s.scene.player->playerHealth, 5);
    EXPECT_EQ(s.scene.truck->playerStartHealth, 5);
    EXPECT_EQ(tracker->startLives, 5) << "the lives bonus is measured against the bought hearts";
    s.scene.player->playerHealth = 4;
    // Four of the five starting lives are left, and 4 / 5 of 100 is 80.
    EXPECT_EQ(game::LevelScoreTracker::GetScoreNow().LivesScore, 80);
}

TEST(BuyVehicle, ShowsExactlyTheStoredVehicleAndNeverReadsPastTheList) {
    struct Case {
        int stored;
        int garage;
        std::vector<int> shown;
    };
    // The stored index is clamped for display: 7 in a garage of three shows index 2, and -2 shows
    // index 0. An empty garage shows nothing, whatever is stored.
    const Case cases[] = {{1, 3, {1}}, {0, 3, {0}}, {7, 3, {2}}, {-2, 3, {0}}, {0, 0, {}}, {3, 0, {}}};
    for (const Case& c : cases) {
        PurchaseScene s(100, c.garage, true,
                        [&](engine::SettingsStore& store) { store.SetInt("BuyVehicle", c.stored); });
        EXPECT_EQ(PurchaseScene::Int("BuyVehicle"), c.stored) << c.stored << ": the stored value is left as it is";
        EXPECT_EQ(s.Shown(), c.shown) << c.stored << " of " << c.garage;
        // With nothing shown there is no index to read and no position to compare.
        if (!c.shown.empty()) {
            EXPECT_EQ(s.vehicles->positionToPlayParticles, s.garage[size_t(c.shown[0])]->transform().position());
        }
    }
}

TEST(BuyVehicle, BuysTheNextVehicleUntilTheLastOneThenRefusesWithoutCharge) {
    PurchaseScene s(200);
    s.vehicles->Buyvehicle();
    EXPECT_EQ(s.Shown(), std::vector<int>{1});
    EXPECT_EQ(PurchaseScene::Coins(), 150);
    EXPECT_EQ(s.vehicles->positionToPlayParticles, glm::vec3(10, 0, 0)) << "the respawn particles play there";
    s.vehicles->Buyvehicle();
    EXPECT_EQ(s.Shown(), std::vector<int>{2});
    // The third purchase is refused at index 2, the last of three. Two purchases at 50 leave 100
    // of the 200 coins, and the counter goes from 1 to 3.
    s.vehicles->Buyvehicle();
    EXPECT_EQ(s.Shown(), std::vector<int>{2});
    EXPECT_EQ(PurchaseScene::Coins(), 100) << "the last vehicle is not bought past";
    EXPECT_EQ(PurchaseScene::Int("BuyVehicle"), 2);
    EXPECT_EQ(PurchaseScene::Int("VehicleLevel"), 3);
    EXPECT_FALSE(s.notice->activeSelf());

    Settings::Get().SetInt("BuyVehicle", 9);  // more than the list holds
    // The refusal also leaves the oversized index in the store and does not write a clamped one
    // back.
    s.vehicles->Buyvehicle();
    EXPECT_EQ(PurchaseScene::Coins(), 100);
    EXPECT_EQ(PurchaseScene::Int("BuyVehicle"), 9);
}

}  // namespace
