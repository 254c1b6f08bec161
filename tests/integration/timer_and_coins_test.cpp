// The level timer and the coin wallet in the real game scene: the countdown
// is on screen whenever it runs, and coins on a level's course are picked up
// by driving through them, once each, and add to the reward the win pays.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Content.h"
#include "engine/core/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/economy/CollectableCollection.h"
#include "game/level/GameTimerUI.h"
#include "game/level/LevelManager.h"
#include "game/level/PlayerReferences.h"
#include "game/level/UIRefs.h"
#include "game/screens/UILevelComplete.h"
#include "game/vehicle/TruckEvents.h"
#include "game/world/FXManager.h"
#include "tests/integration/GameFixture.h"

namespace integration {
namespace {

using engine::ui::Rect;

// Each helper looks its object up again on every call, so the fixture holds no pointer that a
// scene reload could leave dangling.
class TimerOnScreen : public GameFixture {
protected:
    game::GameTimerUI* Timer() const { return world_->FindObjectOfType<game::GameTimerUI>(true); }
    // Needs a timer in the scene: the lookup result is dereferenced unchecked, so the tests assert
    // that Timer() is not null before they read the alpha.
    float ClockAlpha() const { return Timer()->GetComponent<engine::ui::CanvasGroup>()->alpha; }
    // A wrong path records a failure that names it and yields an empty Rect, so the test goes on
    // instead of crashing. It has to be EXPECT, as gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    Rect Bounds(const char* path) const {
        engine::GameObject* object = world_->Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object ? object->GetComponent<engine::ui::RectTransform>()->ScreenBounds() : Rect{};
    }
    // Polled from the first step after the level is requested, when there may be no run yet, hence
    // the null check before countDown is read.
    bool CountdownRunning() const {
        game::PlayerReferences* run = game::PlayerReferences::instance.get();
        return run && run->countDown && game::TruckEvents::InPlay;
    }
};

TEST_F(TimerOnScreen, ATimedLevelShowsItsCountdownOnceTheWheelIsTouched) {
    // Level indices start at 0 while the label on screen starts at 1, so index 2 is the one shown
    // as "Level 3" below.
    StartAtLevel(2);
    ASSERT_TRUE(RunUntil([&] { return CountdownRunning(); }, 30)) << "the driver touches the wheel";
    RunFor(2);
    ASSERT_NE(Timer(), nullptr);
    EXPECT_GT(ClockAlpha(), 0.8f);
    // The expected text is formatted from the live GameTimer, so the check holds however many
    // seconds the driver took to reach the wheel.
    EXPECT_EQ(Timer()->timerText->text, game::GameTimerUI::FormatTime(game::PlayerReferences::instance->GameTimer));
    EXPECT_EQ(Timer()->text->text, "Level 3");
    // On the screen, clear of the hearts and of the coin counter.
    engine::ui::UISystem::Of(*world_).Refresh();
    const Rect clock = Bounds("Canvas/Gameplay/Timer/Clock");
    const Rect screen{{0, 0}, engine::ui::UISystem::Of(*world_).screenSize()};
    // Intersecting with the screen leaves the size unchanged only if the clock lies wholly inside
    // it. A clock 200 wide that hangs 20 over the edge would come back 180 wide.
    EXPECT_EQ(clock.Intersect(screen).width(), clock.width());
    EXPECT_EQ(clock.Intersect(screen).height(), clock.height());
    for (const char* other : {"Canvas/Coins", "Canvas/Gameplay/Hearts", "Canvas/Gameplay/Level Progress"}) {
        const Rect both = clock.Intersect(Bounds(other));
        // Two rectangles overlap only if their intersection has both width and height. Elements
        // side by side in one row share a height but no width, and that is allowed.
        EXPECT_FALSE(both.width() > 0 && both.height() > 0) << other;
    }
    EXPECT_TRUE(PlayOne().won);
}

TEST_F(TimerOnScreen, TheFirstLevelHasNoCountdownAndNoTimer) {
    StartAtLevel(0);
    // Waits for InPlay alone: CountdownRunning() also needs countDown, which is not expected on
    // this level, so waiting on it would time out.
    ASSERT_TRUE(RunUntil([&] { return game::TruckEvents::InPlay; }, 30));
    RunFor(4);
    ASSERT_NE(Timer(), nullptr);
    EXPECT_EQ(ClockAlpha(), 0);
    EXPECT_EQ(Timer()->timerText->text, "");
    EXPECT_EQ(Timer()->text->text, "");
}

class CoinsOnTheCourse : public GameFixture {};

TEST_F(CoinsOnTheCourse, DrivingThroughCoinsCountsEachOnceAndTheWinAddsItsScore) {
    StartAtLevel(0);  // a straight run down -Z to the bay
    RunFor(0.1);      // the level and the vehicle are created
    game::PlayerReferences* run = game::PlayerReferences::instance.get();
    ASSERT_NE(run, nullptr);
    ASSERT_NE(run->transform().root().gameObject().GetComponentInChildren<game::CollectableCollection>(true), nullptr)
        << "the player's vehicle template carries the coin collection";
    engine::GameObject* level = game::LevelManager::instance->levelObject();
    // Both coins lie at x = 0 on the driver's straight line, 9 and 16 units along it, and hang
    // under the level object. glm::quat takes w first, so (1, 0, 0, 0) is no rotation.
    engine::GameObject* coins[] = {engine::Content::Instantiate(*world_, "templates/props/coin", {0, 0, -9},
                                                                glm::quat(1, 0, 0, 0), &level->transform()),
                                   engine::Content::Instantiate(*world_, "templates/props/coin", {0, 0, -16},
                                                                glm::quat(1, 0, 0, 0), &level->transform())};
    ASSERT_TRUE(coins[0] && coins[1]);
    EXPECT_TRUE(engine::Content::Issues().empty());

    game::FXManager* fx = game::FXManager::instance.get();
    ASSERT_NE(fx, nullptr);
    bool flew = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            // The coin pictures may be showing for only part of the run, so they are sampled on
            // each poll, and |= keeps the first sighting. Empty slots are skipped.
            for (const auto& picture : fx->coinImages) flew |= picture && picture->activeSelf();
            // Stopping when the result sequence is done comes before the reward is collected, so
            // the wallet read below holds the pickups alone.
            return game::UILevelComplete::instance && game::UILevelComplete::instance->sequenceDone();
        },
        60));
    EXPECT_TRUE(flew) << "the pickups' coins fly to the counter";
    // The flights end on the counter's icon.
    engine::ui::UISystem::Of(*world_).Refresh();
    const glm::vec2 icon =
        world_->Find("Canvas/Coins/Icon")->GetComponent<engine::ui::RectTransform>()->ScreenPosition();
    EXPECT_LT(glm::distance(fx->coinsTarget->ScreenPosition(), icon), 1.0f);
    EXPECT_FALSE(coins[0]->activeSelf());
    EXPECT_FALSE(coins[1]->activeSelf());
    // Two equal coins make 20, so each is worth 10, and one counted twice would give 30. The
    // default of -1 tells a wallet that was not stored from an empty one.
    EXPECT_EQ(engine::Settings::Get().GetInt("Coin", -1), 20);
    EXPECT_EQ(game::UIRefs::Find()->coinsText->text, "20");
    // Copied now because PlayOne() below goes on to the next scene, and the final sums still need
    // this screen's number.
    const int reward = game::UILevelComplete::instance->TS;
    EXPECT_EQ(game::UILevelComplete::instance->rewardAmount->text, std::to_string(reward));
    EXPECT_GE(reward, 100);

    EXPECT_TRUE(PlayOne().won);
    // With a reward of 100 the wallet must read 120; crediting it twice would make 220.
    EXPECT_EQ(engine::Settings::Get().GetInt("Coin", -1), 20 + reward) << "the collect credits the score once";
    EXPECT_EQ(game::UIRefs::Find()->coinsText->text, std::to_string(20 + reward)) << "the next scene reads it";
}

}  // namespace
}  // namespace integration
