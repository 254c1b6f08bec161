/*
 * Turns two linked objects to face each other in LateUpdate, so their aim uses positions already
 * updated this frame.
 */
#include "game/vehicle/KinematicHinge.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<kinematicHinge>("kinematicHinge")
                            .Field("Hinge1", &kinematicHinge::Hinge1)
                            .Field("Hinge2", &kinematicHinge::Hinge2)
                            .Field("_hinge1Pos", &kinematicHinge::_hinge1Pos)
                            .Field("_hinge2Pos", &kinematicHinge::_hinge2Pos)
                            .Done();
}

void kinematicHinge::LateUpdate() {
    // Each end is the other's target, so if one is missing neither turns.
    if (!Hinge1 || !Hinge2) return;
    engine::Transform& a = Hinge1->transform();
    engine::Transform& b = Hinge2->transform();
    // Passing the object's own up vector keeps its roll instead of levelling it to the world.
    a.LookAt(b.position(), a.up());
    b.LookAt(a.position(), b.up());
}

}  // namespace game
