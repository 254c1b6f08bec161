#pragma once
// Swings a slider's value between 0 and 1 by fillSpeed each frame.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Slider.h"

namespace game {

class SliderFill : public engine::Component {
public:
    float fillSpeed = 0.1f;                  // per frame
    engine::Ref<engine::ui::Slider> slider;  // the object's own slider when not set
    bool decrease = false;

    void Awake() override;
    void Update() override;
};

}  // namespace game
