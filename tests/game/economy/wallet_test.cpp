/*
 * Tests the coin balance as it is stored, shown on the label and announced to listeners.
 * WalletScene seeds a balance, builds the label, the bonus slider and a wallet, and steps one
 * frame so that the wallet has started. Tests then call the wallet and read the stored coins back.
 * Level end rewards get closer attention, since a wallet credits just one of them in its lifetime.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Slider.h"
#include "game/economy/CoinsManager.h"
#include "game/world/SliderFill.h"
#include "tests/game/level/GameTestScene.h"

using namespace engine;
using game::CoinsManager;
using testing_support::LogCapture;

namespace {

// The UI registry with the HUD coin label and the bonus slider, and a wallet on "CurrencyManager".
struct WalletScene {
    World world;
    game::UIRefs* refs = nullptr;
    ui::Text* label = nullptr;
    ui::Slider* slider = nullptr;
    game::SliderFill* fill = nullptr;

    // The default of -1 leaves the key out, which is a first launch; zero or more is stored as a
    // returning player's balance.
    explicit WalletScene(int storedBalance = -1) {
        // Has to come first, because it replaces the settings store and would drop a balance
        // seeded before it.
        game_test::ResetProcessState();
        if (storedBalance >= 0) Settings::Get().SetInt("Coin", storedBalance);
        GameObject* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<ui::Canvas>();
        canvas->AddComponent<ui::RectTransform>();
        refs = canvas->AddComponent<game::UIRefs>();
        label = game_test::UiObject(world, "Coins Text", canvas)->AddComponent<ui::Text>();
        // A placeholder that no balance can produce, so a label the wallet has not written is
        // recognised.
        label->text = "?";
        refs->coinsText = label;
        GameObject* bonus = game_test::UiObject(world, "Bonus", canvas);
        slider = bonus->AddComponent<ui::Slider>();
        fill = bonus->AddComponent<game::SliderFill>();
        refs->slider = slider;
        world.CreateObject("CurrencyManager")->AddComponent<CoinsManager>()->uiRefs = refs;
        world.Step(1.0 / 60);
    }
    // Goes through the process-wide instance and not a member, so with two scenes alive it is not
    // tied to the scene it is called on.
    CoinsManager& wallet() const { return *CoinsManager::instance; }
    static int Stored() { return Settings::Get().GetInt("Coin", -1); }
};

TEST(Wallet, FirstLaunchStoresAndShowsZero) {
    WalletScene scene;
    EXPECT_TRUE(Settings::Get().HasKey("Coin"));
    EXPECT_EQ(WalletScene::Stored(), 0);
    EXPECT_EQ(scene.label->text, "0");
    WalletScene returning(75);
    EXPECT_EQ(returning.wallet().coins, 75);
    EXPECT_EQ(returning.label->text, "75");
}

TEST(Wallet, EveryChangeIsStoredShownAndAnnouncedInThatOrder) {
    WalletScene scene(40);
    std::vector<std::string> seen;
    // The listener reads both the balance and the label at the moment of the announcement, so a
    // label updated afterwards would show up as an unequal pair.
    const Subscription sub = CoinsManager::onChanged.Subscribe(
        [&] { seen.push_back(std::to_string(scene.wallet().GetCoins()) + " " + scene.label->text); });
    scene.wallet().IncreaseCoins();
    scene.wallet().IncreaseGivenCoins(25);
    scene.wallet().AddBonus(217);
    scene.wallet().DecreaseCoins(400);  // never refused: the caller tests the price first
    // From 40: plus 10, plus 25, plus 217, then minus 400, which leaves -108. The balance may go
    // below zero.
    EXPECT_EQ(seen, (std::vector<std::string>{"50 50", "75 75", "292 292", "-108 -108"}));
    EXPECT_EQ(WalletScene::Stored(), -108);
}

TEST(Wallet, SavedAndResetBalancesAreWhereTheNextChangeStarts) {
    WalletScene scene(50);
    // The argument replaces the balance and is not added to it: 50 becomes 200, not 250.
    scene.wallet().SaveLevelProgress(200);
    EXPECT_EQ(scene.wallet().GetCoins(), 200);
    scene.wallet().IncreaseCoins();
    EXPECT_EQ(WalletScene::Stored(), 210) << "not the 50 cached before the save, plus 10";
    scene.wallet().Reset();
    EXPECT_EQ(scene.wallet().GetCoins(), 0);
    scene.wallet().IncreaseCoins();
    EXPECT_EQ(WalletScene::Stored(), 10);
    EXPECT_EQ(scene.label->text, "10");
}

TEST(Wallet, BalanceStopsAtTheStoredRangeInsteadOfWrapping) {
    WalletScene scene(2147483000);
    // Only 647 coins fit below the largest 32-bit integer, 2147483647, so adding 1000 has to stop
    // there.
    scene.wallet().IncreaseGivenCoins(1000);
    EXPECT_EQ(WalletScene::Stored(), 2147483647);
}

TEST(Wallet, CanAffordComparesTheStoredBalance) {
    WalletScene scene(249);
    EXPECT_FALSE(CoinsManager::CanAfford(250));
    EXPECT_TRUE(CoinsManager::CanAfford(249));
    scene.wallet().IncreaseCoins();
    EXPECT_TRUE(CoinsManager::CanAfford(250));
    // The balance is 259 by now. The price keeps its fraction; cut to 259 it would count as
    // affordable.
    EXPECT_FALSE(CoinsManager::CanAfford(259.5));
}

TEST(Wallet, WithoutAWalletNothingIsAffordable) {
    World world;
    game_test::ResetProcessState();
    // With 1000 coins stored, a refusal for a price of 1 can only come from the absence of a
    // wallet.
    Settings::Get().SetInt("Coin", 1000);
    world.Step(1.0 / 60);
    LogCapture log;
    EXPECT_FALSE(CoinsManager::CanAfford(1));
    EXPECT_TRUE(log.Contains("no wallet"));
}

TEST(Wallet, LevelEndRewardsCreditOncePerSceneLoad) {
    // The last field is the log text expected when the scene has no target for the coins to fly
    // to; null means that the row expects no such message.
    struct Case {
        const char* first;
        int paid;
        const char* missingTarget;
    };
    const Case cases[] = {{"AddLevelEndReward", 100, "uiLevelEndCoinPosition is null!"},
                          {"AddLevelEndRewardX3", 300, "uiLevelEndRewardCoinPosition is null!"},
                          {"AddLevelEndBonusRewardSlider", 500, nullptr}};
    for (const Case& c : cases) {
        WalletScene scene(0);
        // At 0.5 the slider pays five times 100, the 500 expected in the last row.
        scene.slider->SetValue(0.5f);
        auto pay = [&](const std::string& which) {
            if (which == "AddLevelEndReward") scene.wallet().AddLevelEndReward();
            if (which == "AddLevelEndRewardX3") scene.wallet().AddLevelEndRewardX3();
            if (which == "AddLevelEndBonusRewardSlider") scene.wallet().AddLevelEndBonusRewardSlider();
        };
        LogCapture log;
        pay(c.first);
        EXPECT_EQ(WalletScene::Stored(), c.paid) << c.first;
        if (c.missingTarget) {
            EXPECT_TRUE(log.Contains(c.missingTarget)) << c.first << ": the coins stay credited";
        }
        // Repeats all three rewards, including the one just paid. They share a single guard, so an
        // X3 after a plain reward adds nothing either.
        for (const Case& again : cases) pay(again.first);
        EXPECT_EQ(WalletScene::Stored(), c.paid) << c.first << " then every reward again";
        EXPECT_TRUE(log.Contains("already credited"));
    }
    // The next scene load has a wallet of its own, which pays again.
    WalletScene reloaded(100);
    reloaded.wallet().AddLevelEndReward();
    EXPECT_EQ(WalletScene::Stored(), 200);
}

TEST(Wallet, BonusSliderStopsAndPaysByWhereItStands) {
    // The bands are uneven: exactly 0 pays 1, 0.1 to just under 0.25 pays 2, 0.25 and 0.5 pay 5,
    // and 0.65 upwards pays 7. The pair 0.2499 and 0.25 pins down that the boundary belongs to the
    // higher band.
    const std::pair<float, int> cases[] = {{0, 1},    {0.1f, 2},  {0.2499f, 2}, {0.25f, 5},
                                           {0.5f, 5}, {0.65f, 7}, {0.9f, 7},    {1, 7}};
    for (auto [value, multiplier] : cases) {
        WalletScene scene(0);
        scene.slider->SetValue(value);
        scene.wallet().AddLevelEndBonusRewardSlider();
        EXPECT_EQ(WalletScene::Stored(), 100 * multiplier) << value;
        EXPECT_FALSE(scene.fill->enabled()) << value;
        // Read after the payment and compared after one more frame, in which a fill that was still
        // enabled could move the gauge.
        const float stopped = scene.slider->value();
        scene.world.Step(1.0 / 60);
        EXPECT_EQ(scene.slider->value(), stopped) << value << ": the gauge stops";
    }
    // Outside 0 to 1 the multiplier falls back to 1 and is not taken from the nearest band, so
    // 1.01 does not pay 7.
    EXPECT_EQ(CoinsManager::BonusMultiplier(-0.1f), 1);
    EXPECT_EQ(CoinsManager::BonusMultiplier(1.01f), 1);
}

}  // namespace
