#pragma once
// The level complete screen, in its first form: shown after a win, it awards
// the stars, shows the score breakdown and its total (the coin reward), and
// offers the plain collect, which credits the reward, advances the stored
// level and reloads the scene. The typed breakdown, the coin count-up and the
// rewarded triple collect come with the full screen.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

namespace game {

class UILevelComplete : public engine::Component {
public:
    static engine::Ref<UILevelComplete> instance;

    engine::Ref<engine::GameObject> panel;  // the screen's panel; its own object when not set
    engine::Ref<engine::GameObject> reversePrompt;
    std::vector<engine::Ref<engine::ui::Image>> stars;
    engine::Ref<engine::ui::Button> collectButton;
    engine::Ref<engine::ui::Text> ScoreBreakDown;  // the breakdown's lines
    engine::Ref<engine::ui::Text> rewardAmount;    // the total, the coins a collect pays
    int TS = 0;                                    // the total score, fixed when the screen shows

    void Show();
    void OnClickCollect();
    // 3, or 1 on a reverse level parked nose-first.
    int GetStars();

    bool shown() const { return shown_; }
    int starCount() const { return starCount_; }

    void Awake() override;

private:
    engine::GameObject* Panel();
    bool shown_ = false;
    bool collected_ = false;
    int starCount_ = 0;
};

}  // namespace game
