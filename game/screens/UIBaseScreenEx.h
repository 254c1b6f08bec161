#pragma once
// A screen with scene objects that come and go with its panel: `sceneObjects`
// show with it, `inverseSceneObjects` hide while it shows. HideInstant leaves
// them as they are.
#include <vector>

#include "game/screens/UIBaseScreen.h"

namespace game {

class UIBaseScreenEx : public UIBaseScreen {
public:
    std::vector<engine::Ref<engine::GameObject>> sceneObjects;
    std::vector<engine::Ref<engine::GameObject>> inverseSceneObjects;

    using UIBaseScreen::Show;
    void Show() override;
    void OnHideAnimationFinished() override;

    void Awake() override;
};

}  // namespace game
