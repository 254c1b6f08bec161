#pragma once
// The fail screen: names the reason the run was lost, offers a revive for a
// rewarded advert (not after a fall off the map) and a retry, which shows an
// interstitial first when one is available and then restarts the level with
// the stored index unchanged.
//
// The revive restarts play through BuyHealth (the engine runs again and the
// run can end once more), lifts the level's time limit, clears the obstacles
// round the vehicle and hides the screen. An advert answer that comes after
// the screen was hidden, shown again or retried, or after the scene was
// reloaded, does nothing.
#include <cstdint>
#include <string_view>

#include "engine/ui/Graphic.h"
#include "game/level/LevelFailState.h"
#include "game/screens/UIBaseScreen.h"

namespace game {

class UIFailScreen : public UIBaseScreen {
public:
    using LevelFailState = game::LevelFailState;
    static engine::Ref<UIFailScreen> instance;

    engine::Ref<engine::ui::Button> RVButton;
    engine::Ref<engine::ui::Button> retryButton;
    engine::Ref<engine::ui::Text> failText;

    static constexpr float kClearRadius = 15;
    static constexpr float kRetryY = 415;
    static constexpr float kAlternateRetryY = 298;

    static std::string_view FailText(LevelFailState state);

    using UIBaseScreen::Show;
    void Show() override;
    void Show_WithText(LevelFailState state);
    void OnClickRevive();
    void OnClickRetry();
    // Turns off every hazard ("EnvironmentHitable") closer than kClearRadius to the player's vehicle.
    void OnRevive();
    void GetRV();

    LevelFailState lastState() const { return lastState_; }
    // A rewarded advert asked for on this show has not answered yet.

    void Awake() override;

private:
    void PlaceRetryButton();
    static void RestartLevel();

    LevelFailState lastState_ = LevelFailState::NoLives;
    bool retried_ = false;
};

}  // namespace game
