#pragma once
// The scene's directional light (the sun): it shines along its object's
// forward axis. The renderer uses the first enabled one; the ambient colour
// lights the sides the sun does not reach.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Light : public Component {
public:
    glm::vec4 colour{1.0f, 0.97f, 0.90f, 1.0f};
    float intensity = 1.0f;
    bool shadows = true;
    float shadowStrength = 0.55f;  // 0 = no darkening, 1 = black shadows
    float shadowDistance = 60.0f;  // the shadow map covers this far around the main camera's view
    glm::vec4 ambientColour{0.55f, 0.60f, 0.70f, 1.0f};

    glm::vec3 direction() const;
    // The running world's first enabled light on an active object.
    static Light* Sun(const class World& world);
};

}  // namespace engine
