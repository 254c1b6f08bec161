/*
 * Moves a boom, its telescopic section and its carriage from held keys. FixedUpdate gathers the
 * keys into a Keys value and Step applies them, so the motion itself depends only on the time step
 * and that value. TurnBoom reports how far the boom really turned, and Step feeds this into the
 * carriage pitch in startRotDet. Tilt keys change the same pitch afterwards, and the sum is
 * written to the carriage once, at the end.
 */
#include "game/vehicle/TelehandlerForkliftController.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/vehicle/PrototypeKeys.h"

namespace game {
namespace {
using T = TelehandlerForkliftController;
const bool registered = engine::RegisterComponent<T>("TelehandlerForkliftController")
                            .Field("Arrow1", &T::Arrow1)
                            .Field("Arrow2", &T::Arrow2)
                            .Field("detail1", &T::detail1)
                            .Field("maxAngleArr", &T::maxAngleArr)
                            .Field("minAngleArr", &T::minAngleArr)
                            .Field("maxAngleDet", &T::maxAngleDet)
                            .Field("minAngleDet", &T::minAngleDet)
                            .Field("ArrowSpeed", &T::ArrowSpeed)
                            .Field("Arrow2SpeedForward", &T::Arrow2SpeedForward)
                            .Field("DetailSpeed", &T::DetailSpeed)
                            .Field("forwardPos", &T::forwardPos)
                            .Field("rearPos", &T::rearPos)
                            .Done();

glm::quat Pitch(float degrees) { return engine::QuatFromEuler(glm::vec3(degrees, 0, 0)); }
}  // namespace

void TelehandlerForkliftController::Awake() {
    // Only x changes later; the y and z read here are written back unchanged with each step.
    if (detail1) startRotDet = detail1->transform().localEulerAngles();
    if (Arrow1) startRotArr = Arrow1->transform().localRotation();
}

float TelehandlerForkliftController::TurnBoom(float pitch, float maxDegrees) {
    // Without a boom the full step is reported, so the boom keys still tilt the carriage.
    if (!Arrow1) return maxDegrees;
    engine::Transform& boom = Arrow1->transform();
    // Taken before the turn, because the result is the angle from here to the limit. From -44.9
    // towards -45 with a step of 0.3 it returns 0.1, and at the limit 0.
    const glm::quat from = boom.localRotation();
    // The target is pure pitch, so any yaw or roll the boom has is turned out on the way.
    const glm::quat to = Pitch(pitch);
    boom.SetLocalRotation(engine::RotateTowards(from, to, maxDegrees));
    // A full step unless the limit was nearer.
    return std::min(maxDegrees, engine::Angle(from, to));
}

void TelehandlerForkliftController::Step(float dt, const Keys& keys) {
    const float turn = ArrowSpeed * dt;
    // The carriage tilts back by what the boom turned, so the forks stay level; a boom held at
    // its limit no longer tilts it.
    if (keys.boomUp) startRotDet.x += TurnBoom(maxAngleArr, turn);
    if (keys.boomDown) {
        const float turned = TurnBoom(minAngleArr, turn);
        // Only a positive pitch is reduced, stopping at 0: from 0.2 a turn of 0.3 gives 0, not
        // -0.1. A carriage already tilted below zero with the tilt key keeps its pitch.
        if (startRotDet.x > 0) startRotDet.x = std::max(startRotDet.x - turned, 0.0f);
    }
    if (keys.tiltDown) {
        startRotDetailBool = false;
        // The limit is tested before the step, so the last step may end slightly beyond it: with
        // 0.3 steps, -29.9 goes to -30.2 and then holds.
        if (startRotDet.x > minAngleDet) startRotDet.x -= turn;
    }
    if (keys.tiltUp) {
        startRotDetailBool = false;
        if (startRotDet.x < maxAngleDet) startRotDet.x += turn;
    }
    if (Arrow2) {
        engine::Transform& telescope = Arrow2->transform();
        const float run = Arrow2SpeedForward * dt;
        // MoveTowards stops at its target, so the section rests at forwardPos or rearPos however
        // long the key is held.
        if (keys.extend) telescope.SetLocalPosition(engine::MoveTowards(telescope.localPosition(), forwardPos, run));
        if (keys.retract) telescope.SetLocalPosition(engine::MoveTowards(telescope.localPosition(), rearPos, run));
    }
    if (detail1) detail1->transform().SetLocalEulerAngles(startRotDet);
}

void TelehandlerForkliftController::FixedUpdate() {
    const prototype_keys::Read up = prototype_keys::Held("PageUp"), down = prototype_keys::Held("PageDown");
    const prototype_keys::Read home = prototype_keys::Held("Home"), end = prototype_keys::Held("End");
    // The flag keeps the warning to one per component, although the keys are looked up in each
    // physics step.
    if (!(up.known && down.known && home.known && end.known) && !unboundLogged_) {
        engine::Log::Warning(
            "TelehandlerForkliftController: the input lacks Page Up, Page Down, Home or End; those controls do not "
            "move the boom or the carriage");
        unboundLogged_ = true;
    }
    Keys keys;
    // An unknown key arrives as not held, so the controls whose keys are known go on working.
    keys.boomUp = up.held;
    keys.boomDown = down.held;
    keys.tiltDown = home.held;
    keys.tiltUp = end.held;
    keys.extend = prototype_keys::Held("L").held;
    keys.retract = prototype_keys::Held("K").held;
    Step(world().time().deltaTime, keys);
}

}  // namespace game
