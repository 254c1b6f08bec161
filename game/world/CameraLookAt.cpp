/*
 * Turns its own transform each frame to face the current vehicle of a SelectVehicle, which comes
 * from the field or from one scene lookup at start.
 */
#include "game/world/CameraLookAt.h"

#include <glm/geometric.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/vehicle/SelectVehicle.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<CameraLookAt>("CameraLookAt")
                            .Field("selectVehicleScript", &CameraLookAt::selectVehicleScript)
                            .Done();
}

void CameraLookAt::Start() {
    if (!selectVehicleScript) selectVehicleScript = world().FindObjectOfType<SelectVehicle>();
}

void CameraLookAt::Update() {
    if (!selectVehicleScript || !selectVehicleScript->currentVehicle) return;
    const glm::vec3 at = selectVehicleScript->currentVehicle->transform().position();
    // Facing needs a direction; at the vehicle's own position there is none, so the last rotation
    // stays.
    if (glm::distance(at, transform().position()) > 1e-6f) transform().LookAt(at);
}

}  // namespace game
