/*
 * Sets the shared InPlay flag on each enable; disabling the object does not clear it here.
 */
#include "game/level/StartGameOnEnable.h"

#include "engine/core/ComponentRegistry.h"
#include "game/vehicle/TruckEvents.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<StartGameOnEnable>("StartGameOnEnable").Done();
}

void StartGameOnEnable::OnEnable() { TruckEvents::InPlay = true; }

}  // namespace game
