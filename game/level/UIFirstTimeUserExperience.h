#pragma once
// The first-play tutorial panel: shown at each start of play until the
// player has used the steering wheel once ("FirstPlay" = 1).
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class UIFirstTimeUserExperience : public engine::Component {
public:
    static constexpr const char* kFirstPlayKey = "FirstPlay";
    static engine::Ref<UIFirstTimeUserExperience> instance;

    engine::Ref<engine::GameObject> panel;

    void ShowTutorial();
    void HideTutorial();

    void Awake() override;
};

}  // namespace game
