// The settings screen's music volume and the HUD's pause button.
#include <gtest/gtest.h>

#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "game/level/UIManager.h"
#include "game/screens/UIMusicVolume.h"
#include "game/screens/UiHud.h"
#include "game/world/MusicPlayer.h"
#include "tests/game/level/GameTestScene.h"

using testing_support::StepSeconds;

namespace {

// The value travels both ways: the stored setting places the slider while the row is built, and a
// slider move goes back to the setting at once and reaches the playing source within the next
// steps.
TEST(MusicVolume, TheSliderShowsTheStoredVolumeAndTheMusicFollowsEveryChange) {
    engine::World world;
    game_test::ResetProcessState();
    // Stored before the row exists, because the slider is checked without a single world step: the
    // value has to be taken as the components are added.
    engine::Settings::Get().SetFloat(game::MusicPlayer::kMusicVolumeKey, 0.3f);
    auto* music = world.CreateObject("Music")->AddComponent<game::MusicPlayer>();
    engine::GameObject* row = world.CreateObject("Music Volume");
    auto* slider = row->AddComponent<engine::ui::Slider>();
    row->AddComponent<game::UIMusicVolume>();
    EXPECT_FLOAT_EQ(slider->value(), 0.3f) << "it opens at the stored volume";

    slider->SetValue(0.8f);  // a drag
    EXPECT_FLOAT_EQ(game::MusicPlayer::StoredVolume(), 0.8f) << "stored at once";
    StepSeconds(world, 0.1);
    ASSERT_TRUE(music->source());
    EXPECT_FLOAT_EQ(music->source()->volume, 0.8f) << "the playing loop follows";

    // Both ends are overshot: 1.7 must be stored as 1 and -1 as 0.
    slider->SetValue(1.7f);
    EXPECT_FLOAT_EQ(game::MusicPlayer::StoredVolume(), 1.0f) << "no louder than full";
    slider->SetValue(-1);
    EXPECT_FLOAT_EQ(game::MusicPlayer::StoredVolume(), 0.0f);

    // Changed elsewhere while the screen was closed: shown on the next opening, and not written back.
    row->SetActive(false);
    engine::Settings::Get().SetFloat(game::MusicPlayer::kMusicVolumeKey, 0.6f);
    row->SetActive(true);
    EXPECT_FLOAT_EQ(slider->value(), 0.6f);
    // The fallback of -1 cannot be mistaken for 0.6, so a key lost on reopening would fail here as
    // well.
    EXPECT_FLOAT_EQ(engine::Settings::Get().GetFloat(game::MusicPlayer::kMusicVolumeKey, -1), 0.6f);
}

TEST(HudGroups, ThePauseButtonComesWithTheLivesAtTheFirstTouchOfTheWheel) {
    engine::World world;
    game_test::ResetProcessState();
    engine::GameObject* holder = world.CreateObject("HUD");
    // Switched off while it is wired, so that the component wakes with both groups already set.
    holder->SetActive(false);
    auto* lives = world.CreateObject("Lives", &holder->transform())->AddComponent<engine::ui::CanvasGroup>();
    auto* pause = world.CreateObject("Pause", &holder->transform())->AddComponent<engine::ui::CanvasGroup>();
    auto* hud = holder->AddComponent<game::UiHud>();
    hud->livesDisplay = lives;
    hud->pauseButton = pause;
    holder->SetActive(true);
    EXPECT_EQ(pause->alpha, 0);
    EXPECT_FALSE(pause->interactable) << "nothing to pause before the run is driven";

    game::UIManager::onGameStarted.Raise();
    // Longer than the one-second fade measured below, so a fade begun by the game's start would
    // have ended by now and would show in alpha.
    StepSeconds(world, 1.1);
    EXPECT_EQ(pause->alpha, 0);
    EXPECT_FALSE(pause->interactable);

    game::UIManager::onWheelPressed.Raise();
    // Presses are accepted with the event itself, before any step has raised alpha.
    EXPECT_TRUE(pause->interactable);
    StepSeconds(world, 0.5);
    EXPECT_NEAR(pause->alpha, lives->alpha, 1e-6f);
    // Half a second into a one-second fade gives about 0.5; the tolerance leaves room for the
    // frame on which the half second falls.
    EXPECT_NEAR(pause->alpha, 0.5f, 0.03f);
    StepSeconds(world, 0.6);
    // 0.5 and 0.6 seconds make 1.1, past the end, and the exact comparison needs alpha to stop at
    // 1.
    EXPECT_EQ(pause->alpha, 1);
}

}  // namespace
