#pragma once
// Freezes a layout: the layout group on this object arranges its children for
// the first frame only, then is switched off so they keep those places.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

class AutoDisableLayoutGroup : public engine::Component {
public:
    void Start() override;

private:
    engine::Routine DisableAtEndOfFrame();
};

}  // namespace game
