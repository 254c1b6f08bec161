/*
 * Waits once after the start, then turns its own transform a little every frame; the routine and
 * Update share only the shouldRotate flag, so a flag set beforehand skips the wait.
 */
#include "game/world/CameraRotator.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<CameraRotator>("CameraRotator")
                            .Field("speed", &CameraRotator::speed)
                            .Field("waitTime", &CameraRotator::waitTime)
                            .Field("shouldRotate", &CameraRotator::shouldRotate)
                            .Field("rotateY", &CameraRotator::rotateY)
                            .Done();
}

void CameraRotator::Start() { StartCoroutine(WaitThenRotate()); }

engine::Routine CameraRotator::WaitThenRotate() {
    co_await engine::Wait(waitTime);
    shouldRotate = true;
}

void CameraRotator::Update() {
    if (!shouldRotate) return;
    // Scaling by frame time keeps the rate the same at any frame rate: speed 2 over a 0.02 s frame
    // gives 0.04 degrees.
    const float degrees = speed * world().time().deltaTime;
    transform().Rotate(rotateY ? glm::vec3(0, degrees, 0) : glm::vec3(degrees, 0, 0));
}

}  // namespace game
