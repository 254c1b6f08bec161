#pragma once
// The settings screen's music volume: a slider from 0 to 1 that starts at the
// stored volume and stores every change at once (MusicPlayer follows the
// setting while it plays, so the player hears the new volume as they drag).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Slider.h"

namespace game {

class UIMusicVolume : public engine::Component {
public:
    engine::Ref<engine::ui::Slider> slider;  // the slider on this object when not set

    // Shows the stored volume without storing it again.
    void Refresh();

    void Awake() override;
    void OnEnable() override;
};

}  // namespace game
