/*
 * Plays through the screen shown after a level: a silhouette that fills towards a vehicle, a meter
 * that fills towards a tier, and the choice to take the vehicle or leave. The scene wires the
 * managers, the progress and gift screens and a world map by hand. Collecting a level raises the
 * progress event first and shows the screen second, so the display reads plays already counted.
 * Tests step past the one-second animation to see its result, or stop within it to see what
 * leaving early does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/Camera.h"
#include "engine/ui/Slider.h"
#include "game/economy/TierManager.h"
#include "game/economy/VehicleUnlockManager.h"
#include "game/level/LevelMapDisplay.h"
#include "game/screens/UISilhouetteScreen.h"
#include "game/screens/UIUnlockScreens.h"
#include "sdk/ads/Ads.h"
#include "tests/game/skins/CatalogueScene.h"

using game::TierManager;
using game::UISilhouetteScreen;
using game::VehicleUnlockManager;
using SDKManager::AdOutcome;
using SDKManager::Ads;
using SDKManager::AdVariant;
using skins_test::CatalogueScene;
using testing_support::StepSeconds;

namespace {

// The catalogue of the skins tests with two gift paints, a tier needing 2 plays (gift "TIER_GIFT") and a
// vehicle needing 4 plays (skin "ORANGE"); the unlock-progress and gift screens as the scene authors them,
// and a world map with worlds at levels 0, 5 and 10.
struct UnlockScene {
    // No coins, and no catalogue yet: the constructor below adds two paints to the lists before it
    // builds them.
    CatalogueScene catalogue{0, false};
    // Bound to the catalogue's own world, so the catalogue has to be declared first.
    engine::World& world = catalogue.world;
    UISilhouetteScreen* screen = nullptr;
    game::UIGiftScreen* gift = nullptr;
    game::LevelMapDisplay* map = nullptr;
    engine::ui::Text* progress = nullptr;
    engine::ui::Text* caption = nullptr;
    engine::ui::Button* getIt = nullptr;
    engine::ui::Image* fill = nullptr;
    engine::ui::Slider* meter = nullptr;

    UnlockScene() {
        std::vector<skins_test::Skin> paints = CatalogueScene::Paints();
        paints.push_back(skins_test::Paint("ORANGE", game::SkinManager::UnlockMethod::COINS, 0, true));
        paints.push_back(skins_test::Paint("TIER_GIFT", game::SkinManager::UnlockMethod::COINS, 0, true));
        // The two gifts must be in the list before the managers below refer to them by id.
        catalogue.Build(paints, CatalogueScene::Accessories());

        engine::GameObject* progression = world.CreateObject("Progression");
        // Kept off until the tiers and vehicles are filled in, so that both managers wake with
        // complete lists.
        progression->SetActive(false);
        auto* tiers = progression->AddComponent<TierManager>();
        // The first tier needs nothing and serves as the starting point; the plays counted in
        // these tests go towards the second.
        TierManager::Tier free, next;
        free.ID = "FREE";
        next.ID = "NEXT";
        next.playsNeeded = 2;
        next.gifts.emplace_back("TIER_GIFT");
        // The range 0 to 1 makes the meter read as the share of the tier: one play of two stands
        // at 0.5.
        next.meterDTFrom = 0;
        next.meterDTTarget = 1;
        tiers->tiers = {free, next};
        auto* vehicles = progression->AddComponent<VehicleUnlockManager>();
        VehicleUnlockManager::VehicleUnlock orange;
        orange.ID = "V_ORANGE";
        orange.skin = game::SkinManager::SkinReference("ORANGE");
        // Each play is a quarter of the silhouette, which gives the 25% steps expected below.
        orange.playsToFill = 4;
        vehicles->vehicles = {orange};
        progression->SetActive(true);

        engine::GameObject* holder = Ui("Unlock Progress", nullptr);
        engine::GameObject* panel = Ui("Panel", holder);
        engine::GameObject* frame = Ui("Silhouette", panel);
        fill = Ui("Fill", frame)->AddComponent<engine::ui::Image>();
        progress = Ui("Progress", panel)->AddComponent<engine::ui::Text>();
        engine::GameObject* leave = Ui("Continue", panel);
        leave->AddComponent<engine::ui::Button>();
        caption = Ui("Label", leave)->AddComponent<engine::ui::Text>();
        getIt = Ui("Get It", panel)->AddComponent<engine::ui::Button>();
        meter = Ui("Meter", panel)->AddComponent<engine::ui::Slider>();
        // The widgets are made first and the holder switched off only for adding the screen, so
        // its references are set before it wakes.
        holder->SetActive(false);
        screen = holder->AddComponent<UISilhouetteScreen>();
        screen->panel = panel;
        screen->Progress = progress;
        screen->continueButton = caption;
        screen->GetItButton = getIt;
        screen->silhouetteFill = fill;
        screen->noobMeter = meter;
        holder->SetActive(true);

        engine::GameObject* giftHolder = Ui("Gift", nullptr);
        engine::GameObject* giftPanel = Ui("Panel", giftHolder);
        // The same order as above: the screen is added while its holder is off and gets its panel
        // and title before it is switched on.
        giftHolder->SetActive(false);
        gift = giftHolder->AddComponent<game::UIGiftScreen>();
        gift->panel = giftPanel;
        gift->unlockTitle = Ui("Title", giftPanel)->AddComponent<engine::ui::Text>();
        giftHolder->SetActive(true);

        engine::GameObject* mapHolder = world.CreateObject("Map");
        mapHolder->SetActive(false);
        map = mapHolder->AddComponent<game::LevelMapDisplay>();
        map->cam = world.CreateObject("Map Camera")->AddComponent<engine::Camera>();
        map->levelContainer = world.CreateObject("Container");
        // The starting levels are 5 times the index, so 0, 5 and 10.
        for (int w = 0; w < 3; ++w)
            map->levelDisplays.push_back({"World " + std::to_string(w), 5 * w, {}, world.CreateObject("Pose")});
        mapHolder->SetActive(true);
        // One frame lets the new components start before a test raises the first event.
        world.Step(1.0 / 60);
    }
    engine::GameObject* Ui(const char* name, engine::GameObject* parent) {
        engine::GameObject* g = world.CreateObject(name, parent ? &parent->transform() : nullptr);
        g->AddComponent<engine::ui::RectTransform>();
        return g;
    }
    // A collected level: the stored level advances (the tiers count the play), then the screen shows.
    void Collect(int storedLevel) {
        // The level is set both in the running manager and in the settings, so either source gives
        // the same number when the event is raised.
        game::LevelManager::currentLevel = storedLevel;
        engine::Settings::Get().SetInt("Level", storedLevel);
        game::LevelManager::onProgressLevel.Raise();
        screen->Show();
    }
    static const VehicleUnlockManager::VehicleUnlock& Orange() { return *VehicleUnlockManager::GetData("V_ORANGE"); }
};

// Four plays are collected in turn, and only the fourth turns the caption into "LOSE IT" and
// brings the take button.
TEST(UnlockProgress, TheSilhouetteFillsByOnePlayAndAFullVehicleOffersItsHandOver) {
    UnlockScene s;
    Ads::SetScript(AdVariant::RV_UNLOCK_VEHICLE, {.available = true});
    const std::vector<std::string> expected = {"PROGRESS: 25%", "PROGRESS: 50%", "PROGRESS: 75%", "PROGRESS: 100%"};
    for (int level = 1; level <= 4; ++level) {
        s.Collect(level);
        StepSeconds(s.world, 0.5);
        EXPECT_FALSE(s.getIt->gameObject().activeSelf()) << "the take button waits for the meter";
        // With the half second above this makes 1.2 seconds, past the end of the one-second meter.
        StepSeconds(s.world, 0.7);
        EXPECT_EQ(s.progress->text, expected[size_t(level - 1)]);
        EXPECT_FLOAT_EQ(s.fill->fillAmount(), 0.25f * float(level));
        const bool full = level == 4;
        EXPECT_EQ(s.caption->text, full ? "LOSE IT" : "CONTINUE") << level;
        EXPECT_EQ(s.getIt->gameObject().activeSelf(), full) << level;
        // Hidden between levels so that the next Collect shows it afresh; after the fourth it
        // stays open for the checks below the loop.
        if (!full) s.screen->HideInstant();
    }
    EXPECT_TRUE(s.getIt->IsInteractable()) << "an advert is available";
    // A full silhouette is only an offer: the skin stays locked until the player takes it or
    // leaves.
    EXPECT_FALSE(CatalogueScene::Get("ORANGE").isUnlocked());
}

TEST(UnlockProgress, TheTierMeterStopsAtTheTierAndAFullTierOpensItsGift) {
    UnlockScene s;
    s.Collect(1);
    StepSeconds(s.world, 0.5);
    // The meter runs from 0 to 0.5 in a second, so after half a second it stands near 0.25.
    EXPECT_NEAR(s.meter->value(), 0.25f, 0.03f) << "halfway through the 1 s animation to the tier's 0.5";
    StepSeconds(s.world, 0.7);
    EXPECT_FLOAT_EQ(s.meter->value(), 0.5f);
    EXPECT_FALSE(s.gift->isVisible());
    s.screen->HideInstant();

    // The second play makes 2 of 2, and the gift screen opens once the meter's second has passed.
    s.Collect(2);
    StepSeconds(s.world, 1.2);
    EXPECT_TRUE(s.gift->isVisible()) << "the full tier gives its gift";
    EXPECT_EQ(s.gift->unlockTitle->text, "NEW SKIN UNLOCKED");
    EXPECT_TRUE(CatalogueScene::Get("TIER_GIFT").isUnlocked());
    // Checks the worn paint too, since an unlocked gift would not by itself replace the default
    // one.
    EXPECT_EQ(game::SkinManager::GetSkinnedObject(game::SkinManager::SkinType::TRUCK_COLOR)->activeSkin()->ID,
              "TIER_GIFT")
        << "the gift is worn at once";
}

TEST(UnlockProgress, GetItThenLoseItHandsOverAndLeavesOnce) {
    UnlockScene s;
    Ads::SetScript(AdVariant::RV_UNLOCK_VEHICLE,
                   {.available = true, .outcome = AdOutcome::Watched, .answerAfter = 0.3f});
    // Three plays fill three quarters, each with its animation finished, so that only the fourth
    // completes the vehicle.
    for (int level = 1; level <= 3; ++level) {
        s.Collect(level);
        StepSeconds(s.world, 1.2);
        s.screen->HideInstant();
    }
    s.Collect(4);
    StepSeconds(s.world, 1.2);
    int equips = 0;
    // Counts every announcement of this skin, whichever step causes it.
    auto counting = game::ShopManager::onChangeSkin.Subscribe([&](const game::SkinManager::Skin& skin) {
        if (skin.ID == "ORANGE") ++equips;
    });
    // Started after the four levels, so the error counted below can only come from leaving.
    testing_support::LogCapture log;
    s.screen->OnClickGetIt();
    EXPECT_TRUE(CatalogueScene::Get("ORANGE").isUnlocked()) << "handed over before the advert answers";
    // Taken as the base after the first press, because what matters is that the later presses and
    // the advert's answer add nothing to it.
    const int afterGetIt = equips;
    s.screen->OnClickLoseIt();
    s.screen->OnClickGetIt();
    // Outlasts the 0.3 seconds until the advert answers, so the answer meets a screen that the
    // player has already left.
    StepSeconds(s.world, 0.5);
    EXPECT_EQ(equips, afterGetIt) << "no second hand-over";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << "one leave: one reload asked for (none possible here)";
    EXPECT_TRUE(s.screen->left());
}

TEST(UnlockProgress, LoseItOnAFullVehicleStillHandsItOver) {
    UnlockScene s;
    // Three plays are stored beforehand, and the one collected next makes 4 of 4 without playing
    // the earlier levels.
    engine::Settings::Get().SetInt("V_ORANGE.currentplays", 3);
    s.Collect(4);
    StepSeconds(s.world, 1.2);
    s.screen->OnClickLoseIt();
    EXPECT_TRUE(CatalogueScene::Get("ORANGE").isUnlocked());
}

TEST(UnlockProgress, LeavingOpensTheWorldMapOnEveryFifthLevel) {
    // Level 10 is a multiple of five; its neighbours on both sides show that the map opens there
    // alone.
    for (const int stored : {9, 10, 11}) {
        UnlockScene s;
        s.Collect(stored);
        StepSeconds(s.world, 1.2);
        // Capturing begins just before leaving, so the message about the reload belongs to this
        // press.
        testing_support::LogCapture log;
        s.screen->OnClickLoseIt();
        const bool map = stored == 10;
        EXPECT_EQ(s.map->levelContainer->activeSelf(), map) << stored;
        EXPECT_EQ(log.Contains("nothing to reload"), !map) << stored << ": the next level loads";
        // The map takes the screen's place, while the attempted reload leaves the screen up.
        EXPECT_EQ(s.screen->isVisible(), !map) << stored;
    }
}

// One stored play and the one collected fill the tier, and level 10 is one that leads to the map.
// Both would therefore want to open something when the player leaves.
TEST(UnlockProgress, ATierStepStillRunningWhenThePlayerLeavesRunsFirstWithoutAGiftScreen) {
    UnlockScene s;
    engine::Settings::Get().SetInt("NEXT.Plays", 1);
    s.Collect(10);
    // Stops well inside the one-second meter, so the tier step is still pending at the press.
    StepSeconds(s.world, 0.3);
    s.screen->OnClickLoseIt();
    EXPECT_TRUE(s.screen->tierStepDone());
    EXPECT_TRUE(CatalogueScene::Get("TIER_GIFT").isUnlocked()) << "the tier unlocked before the map";
    EXPECT_FALSE(s.gift->isVisible()) << "no gift screen over the world map";
    // Long enough for the original animation to have ended, which shows that it does not open the
    // gift screen late.
    StepSeconds(s.world, 1.5);
    EXPECT_FALSE(s.gift->isVisible());
}

}  // namespace
