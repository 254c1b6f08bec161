#pragma once
// Scenery shown only on some levels (by the wrapped level index).
#include <vector>

#include "engine/core/Component.h"

namespace game {

class LevelBasedObject : public engine::Component {
public:
    std::vector<int> levelsToShow;
    void Start() override;
};

}  // namespace game
