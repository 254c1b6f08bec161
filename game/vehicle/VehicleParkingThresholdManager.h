#pragma once
// The scene's parking tuning: the heading tolerance of the bays and the
// values shared by scattered props and the bay's guide particles.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace game {

class VehicleParkingThresholdManager : public engine::Component {
public:
    float parkingThershold = 0.95f;  // cosine of the largest heading error (about 18.2 degrees)
    float boxDrag = 3;
    float boxEffectPower = 1000;
    glm::vec4 parkingParticlesWinColor{0.2f, 1.0f, 0.2f, 1.0f};

    // The scene's settings, active or not; nullptr when there is none.
    static VehicleParkingThresholdManager* Find();
};

}  // namespace game
