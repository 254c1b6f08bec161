#pragma once
// The HUD's four groups: before a run the shop button, the level display and
// the money display fade in (when the game starts); at the first touch of the
// steering wheel they fade out and the lives display fades in. Each fade takes
// one second, linear, on the game clock. Other screens hide and show the whole
// HUD object (the unlock-progress screen, the world map, the shop).
#include <utility>  // engine/core/Notification.h uses std::exchange

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "engine/fx/Tween.h"
#include "engine/ui/Canvas.h"

namespace game {

class UiHud : public engine::Component {
public:
    static engine::Ref<UiHud> instance;

    engine::Ref<engine::ui::CanvasGroup> shopButton;
    engine::Ref<engine::ui::CanvasGroup> levelDisplay;
    engine::Ref<engine::ui::CanvasGroup> moneyDisplay;
    engine::Ref<engine::ui::CanvasGroup> livesDisplay;
    // The pause button's group: it comes with the lives display (a run can be paused once it is driven).
    engine::Ref<engine::ui::CanvasGroup> pauseButton;

    static constexpr float kFadeSeconds = 1.0f;

    // Fades the shop button, level and money groups in and waits for the wheel.
    // A second call (a revive starts the run again) does not wait twice.
    void ShowMainUI();
    // Swaps those groups for the lives group; runs once per run.
    void HideMainUi();

    // The HUD's object, shown or hidden as a whole by the screens.
    static void SetVisible(bool visible);

    void Awake() override;
    void OnDestroy() override;

private:
    void Fade(float from, float to, bool shopInteractable, bool lives);

    engine::Subscription gameStarted_;
    engine::Subscription wheelPressed_;
    engine::TweenHandle fade_;
};

}  // namespace game
