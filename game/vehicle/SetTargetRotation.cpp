/*
 * Each frame limits this part's turn by the other body's angular speed, then passes the resulting
 * local rotation to the joint, if there is one.
 */
#include "game/vehicle/SetTargetRotation.h"

#include <glm/geometric.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/World.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace game {
namespace {
const bool registered =
    engine::RegisterComponent<SetTargetRotation>("SetTargetRotation").Field("other", &SetTargetRotation::other).Done();
}

void SetTargetRotation::Update() {
    const engine::Rigidbody* body = other.get();
    if (!body) return;
    engine::Transform& t = transform();
    // At 2 radians per second and a 0.02 second frame this allows 0.02 degrees. A body that is not
    // turning allows none, even if the two rotations still differ.
    const float maxDegrees = glm::length(body->angularVelocity()) * world().time().deltaTime * kFollowRate;
    t.SetLocalRotation(engine::RotateTowards(t.localRotation(), body->transform().localRotation(), maxDegrees));
    if (auto* joint = GetComponent<engine::ConfigurableJoint>()) joint->SetTargetRotation(t.localRotation());
}

}  // namespace game
