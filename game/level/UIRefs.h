#pragma once
// The scene's registry of fixed UI objects, through which game code reaches
// the panels, heart icons, progress strip and steering-wheel image.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"

namespace game {

class UIRefs : public engine::Component {
public:
    engine::Ref<engine::GameObject> levelCompletePanel, levelFailPanel, levelStartPanel, tutorial, gamePlayPanel;
    engine::Ref<engine::ui::Button> restartButton, nextLevelButton;
    engine::Ref<engine::ui::Text> levelText, coinsText, coinsUnavailableText;
    engine::Ref<engine::ui::Image> powerBar;
    engine::Ref<engine::GameObject> levelTextParent, backGround;
    std::vector<engine::Ref<engine::GameObject>> hearts, emptyHearts;
    std::vector<engine::Ref<engine::ui::Image>> levelProgressionImages;
    std::vector<engine::Ref<engine::ui::Text>> levelProgressionText;
    engine::Ref<engine::ui::Slider> slider;
    engine::Ref<engine::ui::Image> steeringWheelImage;

    // The registry of the running scene (active or not), or nullptr.
    static UIRefs* Find();
};

}  // namespace game
