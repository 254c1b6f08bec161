/*
 * Moves a fork, and with it a mast, up and down by writing world positions directly. FixedUpdate
 * reads the two keys and hands them to Step, which does the work and can be driven without a
 * keyboard. Step limits both heights first and moves afterwards, so a limit overstepped in one
 * call is corrected at the start of the next.
 */
#include "game/vehicle/ForkController.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/vehicle/PrototypeKeys.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<ForkController>("ForkController")
                            .Field("fork", &ForkController::fork)
                            .Field("mast", &ForkController::mast)
                            .Field("speedTranslate", &ForkController::speedTranslate)
                            .Field("maxY", &ForkController::maxY)
                            .Field("minY", &ForkController::minY)
                            .Field("maxYmast", &ForkController::maxYmast)
                            .Field("minYmast", &ForkController::minYmast)
                            .Done();

void ClampHeight(engine::Transform& t, float low, float high) {
    glm::vec3 p = t.position();
    // std::clamp is undefined when the low bound exceeds the high one, so the high bound is lifted
    // to at least the low one. Limits of 2 and 1 both become 2.
    p.y = std::clamp(p.y, low, std::max(low, high));
    t.SetPosition(p);
}

void Raise(engine::Transform& t, float by) { t.SetPosition(t.position() + glm::vec3(0, by, 0)); }
}  // namespace

void ForkController::Step(float dt, bool up, bool down) {
    if (!fork || !mast) return;
    engine::Transform& f = fork->transform();
    engine::Transform& m = mast->transform();
    // Decided once, from the fork's height before clamping and moving, so both directions in this
    // step use the same answer.
    mastMoveTrue = f.position().y > maxYmast.y;
    // At a dt of 0.02 the default speed gives a step of 0.01. A fork held up at its limit of 3
    // therefore ends each step at 3.01 and is put back to 3 at the next.
    ClampHeight(f, minY.y, maxY.y);
    ClampHeight(m, minYmast.y, maxYmast.y);
    const float step = speedTranslate * dt;
    if (up) {
        Raise(f, step);
        if (mastMoveTrue) Raise(m, step);
    }
    // Not an else branch: with both keys held the two moves cancel out.
    if (down) {
        Raise(f, -step);
        if (mastMoveTrue) Raise(m, -step);
    }
}

void ForkController::FixedUpdate() {
    const prototype_keys::Read up = prototype_keys::Held("PageUp");
    const prototype_keys::Read down = prototype_keys::Held("PageDown");
    // Logged once per component, since this runs every physics step.
    if ((!up.known || !down.known) && !unboundLogged_) {
        engine::Log::Warning("ForkController: the input has no Page Up or Page Down key; the fork does not move");
        unboundLogged_ = true;
    }
    Step(world().time().deltaTime, up.held, down.held);
}

}  // namespace game
