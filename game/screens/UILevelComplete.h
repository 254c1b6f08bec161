#pragma once
// The level complete screen, in its first form: shown after a win, it awards
// the stars and offers the plain collect, which advances the stored level and
// reloads the scene. The score breakdown, coin count-up and the rewarded
// triple collect come with the full screen.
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
