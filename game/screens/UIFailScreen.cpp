#include "game/screens/UIFailScreen.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/ComponentAction.h"
#include "game/level/UIManager.h"

namespace game {

engine::Ref<UIFailScreen> UIFailScreen::instance;

namespace {
const bool registered = engine::RegisterComponent<UIFailScreen>("UIFailScreen")
                            .Field("panel", &UIFailScreen::panel)
                            .Field("RVButton", &UIFailScreen::RVButton)
                            .Field("retryButton", &UIFailScreen::retryButton)
                            .Field("failText", &UIFailScreen::failText)
                            .Done();
const bool actions = engine::ui::RegisterAction<UIFailScreen>("Show", &UIFailScreen::Show) &&
                     engine::ui::RegisterAction<UIFailScreen>("OnClickRetry", &UIFailScreen::OnClickRetry);
}  // namespace

std::string_view UIFailScreen::FailText(LevelFailState state) {
    switch (state) {
        case LevelFailState::NoLives:
            return "You Ran out of Lives!";
        case LevelFailState::NoTime:
            return "You Ran out of Time!";
        case LevelFailState::FellOffMap:
            return "Wasted!";
    }
    return "";
}

void UIFailScreen::Awake() {
    instance = this;
    if (panel && panel.get() != &gameObject()) panel->SetActive(false);
    const engine::Ref<UIFailScreen> self(this);
    if (retryButton)
        retryButton->onClick.AddListener([self] {
            if (self) self->OnClickRetry();
        });
}

engine::GameObject* UIFailScreen::Panel() { return panel ? panel.get() : &gameObject(); }

void UIFailScreen::Show() {
    Panel()->SetActive(true);
    shown_ = true;
    retried_ = false;
}

void UIFailScreen::Show_WithText(LevelFailState state) {
    Show();
    if (failText) failText->SetText(std::string(FailText(state)));
    // No revive after a fall off the map.
    if (state == LevelFailState::FellOffMap && RVButton) RVButton->gameObject().SetActive(false);
}

void UIFailScreen::OnClickRetry() {
    if (retried_) return;
    retried_ = true;
    if (UIManager* ui = UIManager::instance.get())
        ui->Restart();
    else
        engine::Log::Error("UIFailScreen: no UIManager in the scene");
}

}  // namespace game
