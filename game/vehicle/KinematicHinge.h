#pragma once
// The two ends of a hydraulic ram: after everything else has moved in a
// frame, each end turns to face the other (keeping its own up), so the
// cylinder and the rod stay in line.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class kinematicHinge : public engine::Component {
public:
    engine::Ref<engine::GameObject> Hinge1, Hinge2;
    glm::vec3 _hinge1Pos{0}, _hinge2Pos{0};  // kept for the content; nothing reads them

    void LateUpdate() override;
};

}  // namespace game
