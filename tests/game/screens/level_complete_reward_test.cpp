/*
 * Plays the level complete screen from its first typed character to the reload of the scene, and
 * checks its timing, its button states and the coins and level it stores. The fixture installs a
 * scene loader that rebuilds the small game scene and the screen on every load, so the number of
 * builds tells how often the game has moved on. Each run starts at level 2 with 30 coins and a
 * score of 250. Show fixes that total and starts the sequence, and a tap or an advert's answer
 * then ends in a credit or in nothing. Advert behaviour is scripted, and the script is
 * process-wide.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Content.h"
#include "engine/ui/UISystem.h"
#include "game/economy/CoinsManager.h"
#include "game/level/LevelScoreTracker.h"
#include "sdk/ads/Ads.h"
#include "tests/game/level/GameTestScene.h"

using namespace engine;
using game::UILevelComplete;
using SDKManager::AdOutcome;
using SDKManager::Ads;
using SDKManager::AdVariant;
using testing_support::StepFrames;
using testing_support::StepSeconds;

namespace {

constexpr double kMs = 0.001;

// The level complete screen assembled as the scene authors it (fields set before it wakes, panel active with
// both buttons on it), on a full-screen canvas, in the game scene in miniature with the wallet, the score
// tracker and a level manager; rebuilt on every load.
struct CompleteScreen {
    // These point into the world's current scene and go stale when it is reloaded, which is why
    // the loader replaces the whole struct before building again.
    UILevelComplete* screen = nullptr;
    ui::Text* score = nullptr;
    ui::Text* amount = nullptr;
    ui::Button* x3 = nullptr;
    ui::Button* skip = nullptr;

    // Anchors of {0, 0} and {1, 1} with zero size stretch an object over its parent. Equal
    // anchors, as on the buttons, pin it to a point and let the size count.
    static ui::RectTransform* Rect(GameObject* g, glm::vec2 amin, glm::vec2 amax, glm::vec2 pos, glm::vec2 size) {
        auto* r = g->GetComponent<ui::RectTransform>();
        r->anchorMin = amin;
        r->anchorMax = amax;
        r->anchoredPosition = pos;
        r->sizeDelta = size;
        return r;
    }
    static ui::Button* MakeButton(World& w, const char* name, GameObject* parent, glm::vec2 pos) {
        GameObject* g = game_test::UiObject(w, name, parent);
        Rect(g, {0.5f, 0}, {0.5f, 0}, pos, {300, 120});
        // The image is what the UI's hit testing finds, so without a raycast target a tap would
        // miss the button.
        g->AddComponent<ui::Image>()->raycastTarget = true;
        return g->AddComponent<ui::Button>();
    }

    void Build(World& w, GameObject* canvas) {
        GameObject* holder = game_test::UiObject(w, "Level Complete", canvas, false);
        Rect(holder, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        GameObject* panel = game_test::UiObject(w, "Panel", holder);
        Rect(panel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        panel->AddComponent<ui::Image>()->raycastTarget = true;
        screen = holder->AddComponent<UILevelComplete>();
        screen->panel = panel;
        score = game_test::UiObject(w, "Score", panel)->AddComponent<ui::Text>();
        GameObject* total = game_test::UiObject(w, "Total", panel);
        amount = game_test::UiObject(w, "Amount", total)->AddComponent<ui::Text>();
        // The buttons are 300 wide and 600 apart horizontally, so a tap on one cannot land on the
        // other, even when the plain collect is moved up or down.
        x3 = MakeButton(w, "Collect x3", panel, {-300, 315});
        skip = MakeButton(w, "Skip", panel, {300, 0});
        // The screen pointer is captured by value. The member itself is overwritten on a reload
        // and must not be read through this struct later.
        x3->onClick.AddListener([s = screen] { s->OnClickCollectx3(); });
        skip->onClick.AddListener([s = screen] { s->OnClickCollect(); });
        screen->ScoreBreakDown = score;
        screen->rewardAmount = amount;
        screen->totalText = total->GetComponent<ui::RectTransform>();
        screen->coin = game_test::UiObject(w, "Coin", total)->AddComponent<ui::Image>();
        screen->RVButton = x3;
        screen->RV_Button = x3->GetComponent<ui::RectTransform>();
        screen->Skip_Button = skip->GetComponent<ui::RectTransform>();
        holder->SetActive(true);  // wakes with its fields set
    }
};

// A running game scene with the level complete screen in it, ready to be shown. Tests go through
// ui and scene, which refer to the latest build.
struct LevelCompleteFixture : ::testing::Test {
    // Handle of the content provider, needed to remove it again in TearDown.
    int provider = 0;
    World world;
    // Keeps every scene helper ever built, one per load. SetUp accounts for the first, so a size
    // of 2 means that the game has reloaded once.
    std::vector<std::unique_ptr<game_test::GameTestScene>> builds;
    game_test::GameTestScene* scene = nullptr;
    CompleteScreen ui;

    void SetUp() override {
        game_test::ResetProcessState();
        Ads::ResetScript();
        // Serves the one level template from memory and declines other paths by returning nullopt.
        provider = Content::AddProvider([](std::string_view path) -> std::optional<std::string> {
            if (path == "complete_levels/L.json") return R"({"name": "Level"})";
            return std::nullopt;
        });
        // An entry cached by an earlier test could otherwise be used in place of the provider's
        // answer.
        Content::ClearCache();
        World::SetSceneLoader([this](World& w, const std::string&) {
            builds.push_back(std::make_unique<game_test::GameTestScene>(w));
            scene = builds.back().get();
            scene->BuildAll();
            scene->canvas->GetComponent<ui::RectTransform>()->sizeDelta = {0, 0};
            w.CreateObject("LevelManager")->AddComponent<game::LevelManager>()->levels = {
                TemplateRef{"complete_levels/L"}};
            w.CreateObject("CurrencyManager")->AddComponent<game::CoinsManager>()->uiRefs = scene->refs;
            w.CreateObject("LevelScoreTracker")->AddComponent<game::LevelScoreTracker>();
            // Clears the pointers into the previous scene before Build fills in the new ones.
            ui = CompleteScreen{};
            ui.Build(w, scene->canvas);
        });
        StartScene();
    }
    // Also called in mid-test to begin again from the same balance and level. The settings are
    // written before the load, and the timer after it, because the load creates a new player.
    void StartScene() {
        Settings::Get().SetInt("Level", 2);  // a timed level
        Settings::Get().SetInt("Coin", 30);
        world.LoadSceneNow("game");
        world.Step(1.0 / 60);
        // 3 of 3 hearts and 60 of 120 s: 100 + 100 + 50.
        scene->player->GameTimer = 60;
    }
    void TearDown() override {
        // The loader from SetUp captures this fixture, so an empty one must replace it before the
        // fixture is destroyed.
        World::SetSceneLoader([](World&, const std::string&) {});
        Content::RemoveProvider(provider);
        Ads::ResetScript();
    }

    int Coins() const { return Settings::Get().GetInt("Coin"); }
    int Level() const { return Settings::Get().GetInt("Level"); }
    float Scale(const Ref<ui::RectTransform>& r) const { return r->transform().localScale().x; }
    // Steps until the plain-collect button has appeared.
    void RunSequence() {
        // The limit of 20 seconds turns a sequence that never ends into a failure instead of a
        // hang.
        for (int i = 0; i < 60 * 20 && !ui.screen->sequenceDone(); ++i) world.Step(1.0 / 60);
        ASSERT_TRUE(ui.screen->sequenceDone());
    }
    // A finger's tap at the middle of the button, through the UI's hit testing.
    void Tap(ui::Button* button) {
        ui::UISystem& system = ui::UISystem::Of(world);
        // Brings the layout up to date before the bounds are read, as the button may have moved or
        // scaled since the last frame.
        system.Refresh();
        const glm::vec2 at = button->GetComponent<ui::RectTransform>()->ScreenBounds().center();
        // Down and up carry the same pointer id, so they count as one press. No frame passes in
        // between, which lets a test tap twice before the scene can react.
        system.ProcessPointerEvent({PointerEvent::Type::Down, 7, at});
        system.ProcessPointerEvent({PointerEvent::Type::Up, 7, at});
    }
};

TEST_F(LevelCompleteFixture, TheBreakdownIsTypedAndTheRewardCountedUpOnTheClock) {
    ui.screen->Show();
    EXPECT_EQ(ui.screen->TS, 250) << "the total is read inside Show";
    const double start = world.time().time;
    // Every text the labels show, with the time it first showed, stepping 1 ms frames.
    struct Seen {
        std::string text;
        double at;
    };
    std::vector<Seen> typed, counted;
    // -1 means not seen yet. Each time is written once, so it marks the first frame in which the
    // thing happened.
    double rvPoppedAt = -1, skipAt = -1, coinAt = -1;
    float totalScaleWhileTyping = -1;
    while (world.time().time - start < 8 && skipAt < 0) {
        world.Step(kMs);
        const double t = world.time().time - start;
        // A text is stored only when it differs from the last one, so the list holds the steps of
        // the typing and not one entry per frame.
        if (typed.empty() || typed.back().text != ui.score->text) typed.push_back({ui.score->text, t});
        if (counted.empty() || counted.back().text != ui.amount->text) counted.push_back({ui.amount->text, t});
        // The label reads just "L" for a short while at the very start, which makes it a sure sign
        // that typing is under way and the total should still be hidden.
        if (ui.score->text == "L") totalScaleWhileTyping = Scale(ui.screen->totalText);
        if (coinAt < 0 && ui.screen->coin->gameObject().activeSelf()) coinAt = t;
        if (rvPoppedAt < 0 && Scale(ui.screen->RV_Button) == 1.0f) rvPoppedAt = t;
        if (Scale(ui.screen->Skip_Button) == 1.0f) skipAt = t;
    }
    ASSERT_GT(skipAt, 0) << "the plain-collect button never appeared";

    // Each label character by character, its value (two blanks, the sign, a blank, the number) in one step.
    std::vector<std::string> expected{""};
    for (const std::string& line : {std::string("Level Complete:  + 100"), std::string("Lives Left Bonus:  + 100"),
                                    std::string("Time Left Bonus:  + 50")}) {
        const std::string before = expected.back();
        const size_t colon = line.find(':');
        // The colon is included, so "Level Complete:" gives 15 entries, at indices 1 to 15, and
        // the value follows as entry 16.
        for (size_t i = 0; i <= colon; ++i) expected.push_back(before + line.substr(0, i + 1));
        expected.push_back(before + line + "\n");
    }
    ASSERT_EQ(typed.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(typed[i].text, expected[i]) << i;
    // 100 ms, then 15 ms a character; 100 ms before the value, 100 ms after it.
    EXPECT_NEAR(typed[1].at, 0.100, 1.5 * kMs);
    // 0.100 + 14 * 0.015 = 0.310 s for the colon. The value follows at 0.425 s and the first
    // letter of the next label at 0.525 s. The tolerance of one and a half frames allows for a
    // wait that ends between two frames.
    EXPECT_NEAR(typed[15].at, 0.100 + 14 * 0.015, 1.5 * kMs) << typed[15].text;
    EXPECT_NEAR(typed[16].at, 0.100 + 15 * 0.015 + 0.100, 1.5 * kMs) << typed[16].text;
    EXPECT_NEAR(typed[17].at, typed[16].at + 0.100, 1.5 * kMs) << typed[17].text;
    EXPECT_EQ(totalScaleWhileTyping, 0.0f);

    // 000, 003, ..., 249, 250: the count ends exactly on the total; each step 1 + round(20 (c / TS)^6) ms.
    std::vector<std::string> numbers{""};
    // The loop gives 84 numbers, the last being 249, since 83 * 3 = 249. The total is added by
    // hand because it is not a multiple of 3.
    for (int c = 0; c < 250; c += 3) numbers.push_back(fmt::format("{:03d}", c));
    numbers.push_back("250");
    ASSERT_EQ(counted.size(), numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(counted[i].text, numbers[i]) << i;
    EXPECT_NEAR(counted[2].at - counted[1].at, 0.001, 0.5 * kMs);
    // (249 / 250)^6 is about 0.976, times 20 gives 19.5, which rounds to 20.
    EXPECT_NEAR(counted.back().at - counted[counted.size() - 2].at, 0.021, 1.5 * kMs) << "after 249: 1 + 20";
    EXPECT_NEAR(coinAt, counted[1].at, 0.5 * kMs) << "the coin shows with the first number";
    EXPECT_NEAR(UILevelComplete::CountStepDelay(125, 250), 0.001, 1e-9) << "20 / 64 rounds to 0";

    // The total pops in over half a second before the count, the x3 button over a quarter after it (and 100 ms).
    EXPECT_NEAR(coinAt - typed.back().at, 0.100 + 0.5, 3 * kMs);
    // The added 21 ms are the wait after the final number: at 250 of 250 the ratio is 1, so the
    // step lasts 1 + 20 ms.
    EXPECT_NEAR(rvPoppedAt - (counted.back().at + 0.021), 0.100 + 0.25, 3 * kMs);
    // The plain collect 3000 ms after the x3 pop-in has ended.
    EXPECT_NEAR(skipAt - rvPoppedAt, 3.000, 2.5 * kMs);
}

TEST_F(LevelCompleteFixture, ButtonsNotYetPoppedInTakeNoTouchAndAPlainCollectCreditsOnce) {
    ui.screen->Show();
    StepSeconds(world, 1);
    // Confirms that the button is still scaled to nothing after one second. Otherwise the tap
    // below would be a real collect.
    ASSERT_EQ(Scale(ui.screen->Skip_Button), 0.0f);
    Tap(ui.skip);
    StepFrames(world, 2);
    EXPECT_EQ(Coins(), 30) << "a tap on the hidden button reaches nothing";
    EXPECT_EQ(Level(), 2);

    scene->player->GameTimer = 10;  // the total was fixed when the screen showed
    RunSequence();
    Tap(ui.skip);
    // The first tap credits 30 + 250 = 280 and hides the screen, so this one must not add another
    // 250 or a second level.
    Tap(ui.skip);  // a double tap before the reload
    EXPECT_EQ(Coins(), 280);
    EXPECT_EQ(Level(), 3);
    EXPECT_FALSE(ui.screen->isVisible());
    EXPECT_FALSE(ui.skip->interactable) << "the buttons stay off until the next show";
    EXPECT_EQ(Ads::RequestCount(AdVariant::I_COLLECT), 1) << "the plain collect asks for its interstitial";
    // The reload comes a little after the tap, not inside it. Balance and level are read again
    // afterwards to show that loading credits nothing.
    StepSeconds(world, 0.1);
    ASSERT_EQ(builds.size(), 2u) << "the scene moves on";
    EXPECT_EQ(Coins(), 280);
    EXPECT_EQ(Level(), 3);
}

TEST_F(LevelCompleteFixture, AWatchedTripleCollectCreditsThreeTimesTheTotalOnce) {
    // The answer takes two seconds, which leaves room for the second tap after one second while
    // the first advert is still pending.
    Ads::SetScript(AdVariant::RV_COLLECT_X3, {.available = true, .outcome = AdOutcome::Watched, .answerAfter = 2});
    ui.screen->Show();
    EXPECT_TRUE(ui.x3->interactable);
    RunSequence();
    Tap(ui.x3);
    StepSeconds(world, 1);
    Tap(ui.x3);  // asked again while the first advert plays: only one answer counts
    EXPECT_EQ(Coins(), 30) << "nothing before the advert has answered";
    // Saved so that the late tap reaches this very screen. The assertion that no reload has
    // happened yet guarantees that the pointer is still valid when it is used.
    UILevelComplete* screen = ui.screen;
    // Stops in the frame that credits the coins, before the scene moves on. The limit of 200
    // frames is about 3.3 seconds, well past the answer.
    for (int i = 0; i < 200 && Coins() == 30; ++i) world.Step(1.0 / 60);
    EXPECT_EQ(Coins(), 30 + 3 * 250);
    EXPECT_EQ(Level(), 3);
    EXPECT_EQ(Ads::RequestCount(AdVariant::I_COLLECT), 0) << "no interstitial after a rewarded advert";
    ASSERT_EQ(builds.size(), 1u);
    screen->OnClickCollect();  // a late tap on the plain collect before the scene moves on
    EXPECT_EQ(Coins(), 30 + 3 * 250);
    // Covers the reload and gives a second advert answer time to arrive. The balance must stay at
    // 30 + 750 = 780.
    StepSeconds(world, 2);
    EXPECT_EQ(builds.size(), 2u);
    EXPECT_EQ(Coins(), 30 + 3 * 250);
    EXPECT_EQ(Level(), 3);
}

TEST_F(LevelCompleteFixture, AnAdvertNotWatchedLeavesBalanceAndLevelAndTheScreenUsable) {
    // Both outcomes run on the same scene, so the second pass also shows that the screen can be
    // shown and used again after a failed advert.
    for (const AdOutcome outcome : {AdOutcome::Closed, AdOutcome::Failed}) {
        Ads::SetScript(AdVariant::RV_COLLECT_X3, {.available = true, .outcome = outcome, .answerAfter = 0.5f});
        ui.screen->Show();
        RunSequence();
        Tap(ui.x3);
        StepSeconds(world, 1);
        EXPECT_EQ(Coins(), 30);
        EXPECT_EQ(Level(), 2);
        EXPECT_TRUE(ui.screen->isVisible());
        EXPECT_TRUE(ui.x3->interactable) << "the button reflects availability again";
        EXPECT_TRUE(ui.skip->interactable);
    }
    Tap(ui.skip);
    EXPECT_EQ(Coins(), 280) << "the plain reward only";
    EXPECT_EQ(Level(), 3);
}

TEST_F(LevelCompleteFixture, ALateRewardedAnswerCreditsNothingAndCallsNothing) {
    enum class Then { PlainCollect, ShownAgain, Hidden, Reloaded };
    for (const Then then : {Then::PlainCollect, Then::ShownAgain, Then::Hidden, Then::Reloaded}) {
        // Reloads the scene and restores level 2 and 30 coins, so no row inherits the result of
        // the one before.
        StartScene();
        const int row = static_cast<int>(then);
        Ads::SetScript(AdVariant::RV_COLLECT_X3, {.available = true, .outcome = AdOutcome::Watched, .answerAfter = 1});
        ui.screen->Show();
        RunSequence();
        Tap(ui.x3);
        // Taken before the action, so a reload counts whether it happens inside the switch or in
        // the frames after it.
        const size_t loads = builds.size();
        switch (then) {
            case Then::PlainCollect:
                Tap(ui.skip);
                break;
            case Then::ShownAgain:
                ui.screen->Show();
                break;
            case Then::Hidden:
                ui.screen->HideInstant();
                break;
            case Then::Reloaded:
                scene->ui->Restart();
                break;
        }
        // Read after the action, so the plain collect's own credit is part of the baseline: 280
        // coins and level 3. Any later change would come from the advert.
        const int coins = Coins(), level = Level();
        // Outlasts the one second until the advert answers.
        StepSeconds(world, 2);
        EXPECT_EQ(Coins(), coins) << row;
        EXPECT_EQ(Level(), level) << row;
        EXPECT_EQ(builds.size(), loads + (then == Then::PlainCollect || then == Then::Reloaded ? 1 : 0)) << row;
    }
}

TEST_F(LevelCompleteFixture, TheTripleCollectFollowsAvailabilityEverySecond) {
    ui.screen->Show();
    EXPECT_FALSE(ui.x3->interactable);
    StepSeconds(world, 1.5);
    EXPECT_FALSE(ui.x3->interactable);
    Ads::SetScript(AdVariant::RV_COLLECT_X3, {.available = true});
    // Just over one polling interval, so the button must have noticed the advert by now without
    // another Show.
    StepSeconds(world, 1.1);
    EXPECT_TRUE(ui.x3->interactable);
}

TEST_F(LevelCompleteFixture, ThePlainCollectSitsWhereTheButtonPlacementTestSays) {
    for (const bool alternate : {false, true}) {
        Zentari::HyperCasual::ABTestManager::useAlternateButtonPlacements = alternate;
        // Back to the authored place before each Show, so the height found afterwards was set by
        // that call and not left by the previous pass.
        ui.screen->Skip_Button->anchoredPosition = {300, 0};
        ui.screen->Show();
        EXPECT_EQ(ui.screen->Skip_Button->anchoredPosition, glm::vec2(300, alternate ? 244 : 315));
    }
    // The flag is static and would otherwise carry over into later tests.
    Zentari::HyperCasual::ABTestManager::ResetFlags();
}

}  // namespace
