#pragma once
// A shop model with an animator: a cheer ("Victory") and its rest ("Idle"),
// for scene events and controls.
#include "engine/core/Component.h"

namespace game {

class DisplayModel : public engine::Component {
public:
    void PlayAnim();
    void StopAnims();

private:
    void Play(const char* state);
};

}  // namespace game
