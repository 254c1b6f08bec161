#pragma once
// Starts the run (TruckEvents::InPlay) whenever its object is enabled; it
// sits on the gameplay panel that the intro shows.
#include "engine/core/Component.h"

namespace game {

class StartGameOnEnable : public engine::Component {
public:
    void OnEnable() override;
};

}  // namespace game
