/*
 * Cross-fades the HUD's groups in step with the run. Awake hides them all and waits for the game
 * to start; ShowMainUI then fades the first groups in and starts listening for the wheel, and
 * HideMainUi swaps them for the lives and pause groups. Both go through Fade, which keeps a single
 * running animation.
 */
#include "game/screens/UiHud.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/fx/ValueAnimation.h"
#include "game/level/UIManager.h"

namespace game {

engine::Ref<UiHud> UiHud::instance;

namespace {
const bool registered = engine::RegisterComponent<UiHud>("UiHud")
                            .Field("shopButton", &UiHud::shopButton)
                            .Field("levelDisplay", &UiHud::levelDisplay)
                            .Field("moneyDisplay", &UiHud::moneyDisplay)
                            .Field("livesDisplay", &UiHud::livesDisplay)
                            .Field("pauseButton", &UiHud::pauseButton)
                            .Done();

void SetAlpha(engine::ui::CanvasGroup* group, float alpha) {
    if (group) group->alpha = alpha;
}
}  // namespace

void UiHud::Awake() {
    instance = this;
    for (engine::ui::CanvasGroup* group :
         {shopButton.get(), levelDisplay.get(), moneyDisplay.get(), livesDisplay.get(), pauseButton.get()})
        SetAlpha(group, 0);
    // The pause button takes no input until the fade of HideMainUi turns it on.
    if (pauseButton) pauseButton->interactable = false;
    gameStarted_ = UIManager::onGameStarted.Subscribe([this] { ShowMainUI(); });
}

void UiHud::OnDestroy() {
    // Both handlers and the fade capture this component, so they end with it.
    gameStarted_.Unsubscribe();
    wheelPressed_.Unsubscribe();
    fade_.Kill();
    if (instance.get() == this) instance = nullptr;
}

void UiHud::SetVisible(bool visible) {
    if (UiHud* hud = instance.get()) hud->gameObject().SetActive(visible);
}

void UiHud::ShowMainUI() {
    Fade(0, 1, true, false);
    // Subscribing again while still waiting would run HideMainUi twice for one press.
    if (!wheelPressed_.active()) wheelPressed_ = UIManager::onWheelPressed.Subscribe([this] { HideMainUi(); });
}

void UiHud::HideMainUi() {
    Fade(1, 0, false, true);
    wheelPressed_.Unsubscribe();
}

void UiHud::Fade(float from, float to, bool shopInteractable, bool lives) {
    // The earlier fade is stopped first, since two of them would write the same alphas.
    fade_.Kill();
    if (shopButton) shopButton->interactable = shopInteractable;
    if (pauseButton && lives) pauseButton->interactable = true;
    fade_ = engine::AnimateValue(
        world(), kFadeSeconds,
        [this, from, to, lives](float t) {
            // Fading out from 1 to 0, t = 0.25 gives 0.75 here while the lives group below stands
            // at 0.25.
            const float a = from + (to - from) * t;
            SetAlpha(shopButton.get(), a);
            SetAlpha(levelDisplay.get(), a);
            SetAlpha(moneyDisplay.get(), a);
            if (lives) {
                SetAlpha(livesDisplay.get(), t);
                SetAlpha(pauseButton.get(), t);
            }
        },
        {}, this);
}

}  // namespace game
