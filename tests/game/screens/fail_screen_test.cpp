/*
 * Checks the fail screen from the end of a run to a revive or a retry. Start loads a scene through
 * a loader that calls Build, and LoseOnHits or ShowLevelFail brings the screen up. The advert
 * script decides whether an advert is on offer, how it ends and after how many seconds, and the
 * tests step the world to either side of that moment. Each load adds an entry to builds, so its
 * size counts the restarts, while scene, screen and hazards refer to the latest load.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "engine/ui/Animator.h"
#include "game/economy/BuyHealth.h"
#include "sdk/ads/Ads.h"
#include "tests/game/level/GameTestScene.h"

using namespace engine;
using game::LevelFailState;
using game::UIFailScreen;
using SDKManager::AdOutcome;
using SDKManager::Ads;
using SDKManager::AdVariant;
using testing_support::LogCapture;
using testing_support::StepSeconds;

namespace {

// The fail screen assembled as the scene authors it (fields set before it wakes, panel active with its two
// buttons, an animator whose "Hide" takes 0.2 s) in the game scene in miniature, with BuyHealth unless a test
// leaves it out and hazards round the vehicle; rebuilt on every load.
struct FailScreenFixture : ::testing::Test {
    int provider = 0;
    World world;
    // Keeps the helpers of earlier loads alive, though the objects they point to belong to scenes
    // that have been replaced.
    std::vector<std::unique_ptr<game_test::GameTestScene>> builds;
    game_test::GameTestScene* scene = nullptr;
    UIFailScreen* screen = nullptr;
    // Read by Build, so a test must change it before Start.
    bool withBuyHealth = true;
    std::vector<GameObject*> hazards;  // 14.9, 15 and 15.1 units from the vehicle

    static ui::Animator* HideAnimator(GameObject* holder) {
        auto* anim = holder->AddComponent<ui::Animator>();
        ui::AnimatorState show, hide, idle;
        show.name = "Show";
        show.length = 0.2f;
        hide.name = "Hide";
        hide.length = 0.2f;
        idle.name = "Idle";
        anim->states = {show, hide, idle};
        return anim;
    }

    void Build(World& w) {
        builds.push_back(std::make_unique<game_test::GameTestScene>(w));
        scene = builds.back().get();
        scene->BuildAll();
        // A single level, whose template comes from the provider registered in SetUp.
        w.CreateObject("LevelManager")->AddComponent<game::LevelManager>()->levels = {TemplateRef{"fail_levels/L"}};
        if (withBuyHealth) w.CreateObject("Purchases")->AddComponent<game::BuyHealth>()->uiRefs = scene->refs;
        GameObject* holder = game_test::UiObject(w, "Level Fail", scene->canvas, false);
        GameObject* panel = game_test::UiObject(w, "Panel", holder);
        HideAnimator(holder);
        screen = holder->AddComponent<UIFailScreen>();
        screen->panel = panel;
        screen->failText = game_test::UiObject(w, "Reason", panel)->AddComponent<ui::Text>();
        screen->RVButton = game_test::UiObject(w, "Revive", panel)->AddComponent<ui::Button>();
        screen->retryButton = game_test::UiObject(w, "Retry", panel)->AddComponent<ui::Button>();
        holder->SetActive(true);
        // The pointers from the load before refer to objects of the replaced scene.
        hazards.clear();
        // Placed just inside, on and just outside the 15 unit limit, to show whether the limit
        // itself counts.
        for (const float distance : {14.9f, 15.0f, 15.1f}) {
            GameObject* cone = w.CreateObject("Cone");
            cone->SetTag("EnvironmentHitable");
            cone->transform().SetPosition({0, 0, -distance});
            hazards.push_back(cone);
        }
    }

    void SetUp() override {
        game_test::ResetProcessState();
        Ads::ResetScript();
        // Answers for the one level template and returns nothing for other paths, which leaves
        // those to the other providers.
        provider = Content::AddProvider([](std::string_view path) -> std::optional<std::string> {
            if (path == "fail_levels/L.json") return R"({"name": "Level"})";
            return std::nullopt;
        });
        Content::ClearCache();
        // The loader captures this fixture, so TearDown has to replace it before the fixture is
        // gone.
        World::SetSceneLoader([this](World& w, const std::string&) { Build(w); });
    }
    // Stores the level first, because the load builds the scene for it. Calling it again in the
    // same test loads a fresh scene and starts a new run.
    void Start(int level = 2) {
        Settings::Get().SetInt("Level", level);
        world.LoadSceneNow("game");
        world.Step(1.0 / 60);
        game::TruckEvents::InPlay = true;
        game::UIManager::onWheelPressed.Raise();  // the countdown runs
    }
    void TearDown() override {
        World::SetSceneLoader([](World&, const std::string&) {});
        Content::RemoveProvider(provider);
        Ads::ResetScript();
        // The button placement flag is static and would otherwise carry over into the next test.
        Zentari::HyperCasual::ABTestManager::ResetFlags();
    }
    // The run ends on its last heart: the vehicle events show the fail screen.
    void LoseOnHits() {
        scene->player->playerHealth = 0;
        // A failed ASSERT in this helper leaves the helper alone; the calling test goes on.
        scene->truck->ShowLevelFail(LevelFailState::NoLives);
        ASSERT_TRUE(screen->isVisible());
    }
    float RetryY() const { return screen->retryButton->GetComponent<ui::RectTransform>()->anchoredPosition.y; }
};

// The reason decides the text and whether a revive is offered; the placement flag alone decides
// the height of the retry button, 298 when set and 415 when not. Falling off the map appears with
// both flag values to show that the two do not affect each other.
TEST_F(FailScreenFixture, NamesTheReasonOffersTheReviveExceptAfterAFallAndPlacesTheRetry) {
    struct Case {
        LevelFailState state;
        bool alternatePlacement;
        const char* text;
        bool revive;
        float retryY;
    };
    const Case cases[] = {
        {LevelFailState::NoLives, false, "You Ran out of Lives!", true, 415},
        {LevelFailState::NoTime, true, "You Ran out of Time!", true, 298},
        {LevelFailState::FellOffMap, false, "Wasted!", false, 415},
        {LevelFailState::FellOffMap, true, "Wasted!", false, 298},
    };
    for (const Case& c : cases) {
        Start();
        // Set after the scene is loaded, so the screen has to read the flag when it is shown and
        // not when it wakes.
        Zentari::HyperCasual::ABTestManager::useAlternateButtonPlacements = c.alternatePlacement;
        scene->truck->ShowLevelFail(c.state);
        ASSERT_TRUE(screen->isVisible()) << c.text;
        EXPECT_EQ(screen->failText->text, c.text);
        EXPECT_EQ(screen->RVButton->gameObject().activeInHierarchy(), c.revive) << c.text;
        EXPECT_EQ(RetryY(), c.retryY) << c.text;
        EXPECT_FALSE(screen->RVButton->interactable) << c.text << ": no advert to offer";
    }
}

TEST_F(FailScreenFixture, AWatchedReviveRestartsTheRunWithoutTimeLimitAndClearsTheHazardsNearby) {
    // The advert answers at 0.5 s, between the checks at 0.3 s and 0.6 s. Hiding then takes 0.2 s,
    // so the screen is still up at 0.6 s and gone at 0.9 s.
    Ads::SetScript(AdVariant::RV_REVIVE, {.available = true, .outcome = AdOutcome::Watched, .answerAfter = 0.5f});
    Start();
    scene->player->GameTimer = 40;
    LoseOnHits();
    EXPECT_TRUE(screen->RVButton->interactable);
    screen->OnClickRevive();
    StepSeconds(world, 0.3);
    EXPECT_EQ(scene->player->playerHealth, 0) << "nothing before the advert has answered";
    StepSeconds(world, 0.3);
    EXPECT_EQ(scene->player->playerHealth, 3);
    EXPECT_EQ(scene->player->GameTimer, game::PlayerReferences::kNoTimeLimit);
    EXPECT_FALSE(hazards[0]->activeSelf()) << "14.9 units away";
    EXPECT_TRUE(hazards[1]->activeSelf()) << "exactly 15 units away";
    EXPECT_TRUE(hazards[2]->activeSelf()) << "15.1 units away";
    EXPECT_FALSE(scene->truck->gameFinish) << "the run can end once more";
    EXPECT_TRUE(screen->isVisible()) << "hidden with its animation";
    StepSeconds(world, 0.3);
    EXPECT_FALSE(screen->isVisible());

    // The same run goes on (the gameplay panel puts it in play) with no time limit.
    game::TruckEvents::InPlay = true;
    // Longer than the 120 s a run on this level starts with, so a limit still in force would have
    // ended it. The single build and the unchanged level show that the scene was not loaded again.
    StepSeconds(world, 130);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_FALSE(scene->player->timeOut);
    EXPECT_EQ(Settings::Get().GetInt("Level"), 2);
    EXPECT_EQ(builds.size(), 1u);
}

// Closing the advert and a failed advert are treated alike: hearts, clock and hazards stay as they
// were and the run remains over. The clock reads exactly 40, so it does not run while the fail
// screen is up.
TEST_F(FailScreenFixture, AReviveNotWatchedChangesNothing) {
    for (const AdOutcome outcome : {AdOutcome::Closed, AdOutcome::Failed}) {
        Ads::SetScript(AdVariant::RV_REVIVE, {.available = true, .outcome = outcome, .answerAfter = 0.2f});
        Start();
        scene->player->GameTimer = 40;
        LoseOnHits();
        screen->OnClickRevive();
        StepSeconds(world, 0.5);
        EXPECT_EQ(scene->player->playerHealth, 0);
        EXPECT_EQ(scene->player->GameTimer, 40);
        EXPECT_TRUE(hazards[0]->activeSelf());
        EXPECT_TRUE(scene->truck->gameFinish);
        EXPECT_TRUE(screen->isVisible());
        EXPECT_TRUE(screen->RVButton->interactable) << "the button reflects availability again";
    }
}

TEST_F(FailScreenFixture, WithoutBuyHealthTheReviveIsDisabledAndReported) {
    withBuyHealth = false;
    // An advert is on offer, so the disabled button can only come from the absent BuyHealth.
    Ads::SetScript(AdVariant::RV_REVIVE, {.available = true});
    Start();
    LogCapture log;
    LoseOnHits();
    EXPECT_TRUE(log.Contains("BuyHealth is not found, is the object active and in the scene?"));
    // A second capture shows that the click reports the problem again, apart from the report made
    // when the screen came up.
    LogCapture onRevive;
    screen->OnClickRevive();
    EXPECT_TRUE(onRevive.Contains("BuyHealth is not found, is the object active and in the scene?"));
    EXPECT_FALSE(screen->RVButton->interactable);
    EXPECT_EQ(Ads::RequestCount(AdVariant::RV_REVIVE), 0);
}

// Without an interstitial the new scene is there within 0.1 s; with one that lasts 1 s it is not
// there at 0.1 s but is at 1.6 s. Two taps must lead to one load and at most one advert request.
TEST_F(FailScreenFixture, RetryRestartsAtOnceOrWhenTheInterstitialHasEnded) {
    for (const bool interstitial : {false, true}) {
        Ads::ResetScript();
        Ads::SetScript(AdVariant::I_RETRY, {.available = interstitial, .answerAfter = 1});
        Start(4);
        // Taken after Start, which loads a scene itself.
        const size_t loads = builds.size();
        LoseOnHits();
        screen->OnClickRetry();
        screen->OnClickRetry();  // a double tap
        StepSeconds(world, 0.1);
        EXPECT_EQ(builds.size(), loads + (interstitial ? 0 : 1)) << interstitial;
        StepSeconds(world, 1.5);
        EXPECT_EQ(builds.size(), loads + 1) << interstitial;
        EXPECT_EQ(Settings::Get().GetInt("Level"), 4) << "the stored level is unchanged";
        EXPECT_EQ(Ads::RequestCount(AdVariant::I_RETRY), interstitial ? 1 : 0);
    }
}

// Covers a revive answer that arrives when the player has already moved on. The revive answers at
// 1 s and the interstitial ends at 2 s, so at 1.5 s the answer has come while the retry is still
// waiting. In the second pass the scene is replaced before the answer, which must not reach the
// new run.
TEST_F(FailScreenFixture, AReviveAnswerAfterTheRetryOrAReloadDoesNothing) {
    for (const bool reload : {false, true}) {
        Ads::SetScript(AdVariant::RV_REVIVE, {.available = true, .outcome = AdOutcome::Watched, .answerAfter = 1});
        Ads::SetScript(AdVariant::I_RETRY, {.available = true, .answerAfter = 2});
        Start();
        LoseOnHits();
        // Used only in the pass without a reload; after one, the new player is found through
        // scene->player.
        game::PlayerReferences* player = scene->player;
        screen->OnClickRevive();
        if (reload)
            scene->ui->Restart();
        else
            screen->OnClickRetry();  // the interstitial plays past the revive's answer
        StepSeconds(world, 1.5);
        if (!reload) {
            EXPECT_EQ(player->playerHealth, 0) << "no revive after the retry was chosen";
            EXPECT_TRUE(scene->truck->gameFinish);
        } else {
            // A revive that reached the new run would show in two ways: its clock set to
            // kNoTimeLimit, and the cone at 14.9 units switched off.
            EXPECT_NE(scene->player->GameTimer, game::PlayerReferences::kNoTimeLimit) << "the new run keeps its limit";
            EXPECT_TRUE(hazards[0]->activeSelf()) << "and its hazards";
            EXPECT_FALSE(screen->isVisible());
        }
        // Goes on to 2.5 s, past the end of the interstitial, so that its restart is over before
        // the next pass begins.
        StepSeconds(world, 1);
    }
}

}  // namespace
