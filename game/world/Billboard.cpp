/*
 * Gives the object the camera's own orientation each frame, so it lies parallel to the view
 * instead of turning towards the camera's position.
 */
#include "game/world/Billboard.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<Billboard>("Billboard").Field("cam", &Billboard::cam).Done();
}

void Billboard::Awake() {
    // A camera assigned beforehand is kept. If none is found either, LateUpdate leaves the
    // rotation alone.
    if (cam) return;
    if (engine::Camera* main = engine::Camera::MainOf(world())) cam = &main->gameObject();
}

void Billboard::LateUpdate() {
    if (!cam) return;
    const engine::Transform& c = cam->transform();
    transform().SetRotation(engine::LookRotation(c.forward(), c.up()));
}

}  // namespace game
