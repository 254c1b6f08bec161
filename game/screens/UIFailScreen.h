#pragma once
// The fail screen, in its first form: names the reason and offers the retry,
// which restarts the level with the stored index unchanged. The revive for a
// rewarded advert comes with the full screen.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/level/LevelFailState.h"

namespace game {

class UIFailScreen : public engine::Component {
public:
    using LevelFailState = game::LevelFailState;
    static engine::Ref<UIFailScreen> instance;

    engine::Ref<engine::GameObject> panel;  // the screen's panel; its own object when not set
    engine::Ref<engine::ui::Button> RVButton;
    engine::Ref<engine::ui::Button> retryButton;
    engine::Ref<engine::ui::Text> failText;

    static std::string_view FailText(LevelFailState state);

    void Show();
    void Show_WithText(LevelFailState state);
    void OnClickRetry();

    bool shown() const { return shown_; }

    void Awake() override;

private:
    engine::GameObject* Panel();
    bool shown_ = false;
    bool retried_ = false;
};

}  // namespace game
