/*
 * Exposes the light's fields under text names during static initialisation. Direction and sun are
 * worked out from live state on each call, so nothing here goes stale when an object turns or a
 * light is switched off.
 */
#include "engine/graphics/Light.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"

namespace engine {
namespace {
const bool registered = RegisterComponent<Light>("Light")
                            .Field("colour", &Light::colour)
                            .Field("intensity", &Light::intensity)
                            .Field("shadows", &Light::shadows)
                            .Field("shadowStrength", &Light::shadowStrength)
                            .Field("shadowDistance", &Light::shadowDistance)
                            .Field("ambientColour", &Light::ambientColour)
                            .Done();
}

glm::vec3 Light::direction() const { return transform().forward(); }

// With several enabled lights the order of FindObjectsOfType decides; callers must handle null
// when none is enabled.
Light* Light::Sun(const World& world) {
    for (Light* l : world.FindObjectsOfType<Light>())
        if (l->enabled()) return l;
    return nullptr;
}

}  // namespace engine
