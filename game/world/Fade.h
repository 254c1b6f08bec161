#pragma once
// The full-screen hit flash: its image's alpha steps up from startColor to 1,
// then down in fadeAmount steps to 0, one step every waitTime seconds.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"

namespace game {

class Fade : public engine::Component {
public:
    engine::Ref<engine::ui::Image> img;  // the object's own image when not set
    float waitTime = 0.02f;
    float incTime = 0.05f;
    float startColor = 0.7f;
    float fadeAmount = 0.1f;

    // Plays the flash (again from the start if one is running).
    void ShowEffect();
    bool playing() const { return playing_; }

    void Awake() override;

private:
    engine::Routine Flash();
    void SetAlpha(float a);

    engine::RoutineId routine_ = 0;
    bool playing_ = false;
};

}  // namespace game
