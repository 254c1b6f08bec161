#include "game/screens/UILevelComplete.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/ComponentAction.h"
#include "game/economy/CoinsManager.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelScoreTracker.h"
#include "game/level/LevelStartManager.h"
#include "game/vehicle/WinTrigger.h"

namespace game {

engine::Ref<UILevelComplete> UILevelComplete::instance;

namespace {
const bool registered = engine::RegisterComponent<UILevelComplete>("UILevelComplete")
                            .Field("panel", &UILevelComplete::panel)
                            .Field("reversePrompt", &UILevelComplete::reversePrompt)
                            .Field("stars", &UILevelComplete::stars)
                            .Field("collectButton", &UILevelComplete::collectButton)
                            .Field("ScoreBreakDown", &UILevelComplete::ScoreBreakDown)
                            .Field("rewardAmount", &UILevelComplete::rewardAmount)
                            .Done();
const bool actions = engine::ui::RegisterAction<UILevelComplete>("Show", &UILevelComplete::Show) &&
                     engine::ui::RegisterAction<UILevelComplete>("OnClickCollect", &UILevelComplete::OnClickCollect);
}  // namespace

void UILevelComplete::Awake() {
    instance = this;
    if (panel && panel.get() != &gameObject()) panel->SetActive(false);
    const engine::Ref<UILevelComplete> self(this);
    if (collectButton)
        collectButton->onClick.AddListener([self] {
            if (self) self->OnClickCollect();
        });
}

engine::GameObject* UILevelComplete::Panel() { return panel ? panel.get() : &gameObject(); }

void UILevelComplete::Show() {
    Panel()->SetActive(true);
    shown_ = true;
    collected_ = false;
    if (reversePrompt) reversePrompt->SetActive(false);
    if (collectButton) collectButton->SetInteractable(true);
    const game::ScoreBreakDown score = LevelScoreTracker::GetScoreNow();
    TS = score.TotalScore();
    if (ScoreBreakDown) ScoreBreakDown->text = score.GetFullString();
    if (rewardAmount) rewardAmount->text = std::to_string(TS);
    GetStars();
}

int UILevelComplete::GetStars() {
    starCount_ = 3;
    if (LevelStartManager::isCurrentLevelReverse && !WinTrigger::reverseParked) {
        if (reversePrompt) reversePrompt->SetActive(true);
        starCount_ = 1;
    }
    for (size_t i = 0; i < stars.size() && static_cast<int>(i) < starCount_; ++i)
        if (stars[i]) stars[i]->color = glm::vec4(1);
    return starCount_;
}

void UILevelComplete::OnClickCollect() {
    // One collect per show: a second tap while the scene reloads must not skip a level.
    if (collected_) return;
    collected_ = true;
    if (collectButton) collectButton->SetInteractable(false);
    if (CoinsManager* wallet = CoinsManager::instance.get())
        wallet->AddBonus(TS);
    else
        engine::Log::Error("UILevelComplete: no wallet (CoinsManager) in the scene; the reward is not credited");
    LevelManager* manager = LevelManager::instance.get();
    if (!manager) {
        engine::Log::Error("UILevelComplete: no LevelManager in the scene");
        return;
    }
    manager->IncreaseLevel();
    LevelManager::LoadScene();
}

}  // namespace game
