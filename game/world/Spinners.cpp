/*
 * Three components turn their object every frame: two scale the turn by frame time, one takes a
 * fixed step.
 */
#include "game/world/Spinners.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace game {
namespace {
const bool registered =
    engine::RegisterComponent<Rotate>("Rotate")
        .Field("rotationsPerSecond", &Rotate::rotationsPerSecond)
        .Field("z", &Rotate::z)
        .Done() &&
    engine::RegisterComponent<RotateSample>("RotateSample").Field("dir", &RotateSample::dir).Done() &&
    engine::RegisterComponent<Rotator>("Rotator")
        .Field("xSpeed", &Rotator::xSpeed)
        .Field("ySpeed", &Rotator::ySpeed)
        .Field("zSpeed", &Rotator::zSpeed)
        .Done();
}  // namespace

void Rotate::Update() {
    // With rotationsPerSecond 90 and a 0.5 s frame, z goes from 0 to -45; writing it as an
    // absolute angle sets x and y to 0.
    z -= rotationsPerSecond * world().time().unscaledDeltaTime;
    transform().SetLocalEulerAngles({0, 0, z});
}

void RotateSample::Update() { transform().Rotate(dir * world().time().deltaTime); }

// The turning rate follows the frame rate.
void Rotator::Update() { transform().Rotate({xSpeed, ySpeed, zSpeed}); }

}  // namespace game
