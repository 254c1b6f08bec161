/*
 * Holds the world's time scale at 0 while the menu is up and remembers the scale to give back.
 * Pause is the only way in; Resume, Restart and OnDestroy leave through RestoreClock, which acts
 * once per pause because it clears paused_. The static instance lets IsPaused answer without a
 * screen at hand, and it answers false when there is none.
 */
#include "game/screens/UIPauseScreen.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/ComponentAction.h"
#include "game/level/UIManager.h"
#include "game/vehicle/TruckEvents.h"

namespace game {

engine::Ref<UIPauseScreen> UIPauseScreen::instance;

namespace {
const bool registered = engine::RegisterComponent<UIPauseScreen>("UIPauseScreen").Inherits<UIBaseScreen>().Done();
const bool actions = engine::ui::RegisterAction<UIPauseScreen>("Pause", &UIPauseScreen::Pause) &&
                     engine::ui::RegisterAction<UIPauseScreen>("Resume", &UIPauseScreen::Resume) &&
                     engine::ui::RegisterAction<UIPauseScreen>("Restart", &UIPauseScreen::Restart);
}  // namespace

void UIPauseScreen::Awake() {
    instance = this;
    UIBaseScreen::Awake();
}

void UIPauseScreen::OnDestroy() {
    // A scene load while paused (an advert's end, a test) must not leave the next scene frozen.
    RestoreClock();
    // Cleared only while it still points here, as a newer screen may have taken the slot in its
    // Awake.
    if (instance.get() == this) instance = nullptr;
}

bool UIPauseScreen::IsPaused() {
    const UIPauseScreen* screen = instance.get();
    return screen && screen->paused();
}

void UIPauseScreen::Pause() {
    // The paused_ test also protects savedTimeScale_: a second Pause would save 0, and Resume
    // would then leave the clock stopped.
    if (paused_ || !TruckEvents::InPlay) return;
    engine::TimeState& time = world().time();
    savedTimeScale_ = time.timeScale;
    time.timeScale = 0;
    paused_ = true;
    EnableButtons(true);
    Show();
}

void UIPauseScreen::Resume() {
    if (!paused_) return;
    RestoreClock();
    Hide();
}

void UIPauseScreen::Restart() {
    if (!paused_) return;
    RestoreClock();
    EnableButtons(false);  // one reload, however often it is pressed before the scene goes
    if (UIManager* ui = UIManager::instance.get()) ui->Restart();
}

void UIPauseScreen::Update() {
    if (paused_ && screenState() != ScreenState::Hiding && engine::Input::GetBackKeyDown()) Resume();
}

void UIPauseScreen::RestoreClock() {
    // Without this test, destroying a screen that is not paused would overwrite the time scale
    // with an old saved one.
    if (!paused_) return;
    paused_ = false;
    world().time().timeScale = savedTimeScale_;
}

}  // namespace game
