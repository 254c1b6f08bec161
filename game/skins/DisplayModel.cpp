/*
 * Switches a shop model between two named animator states, reachable from the scene under the
 * registered action names.
 */
#include "game/skins/DisplayModel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Animator.h"
#include "engine/ui/ComponentAction.h"

namespace game {

namespace {
const bool registered = engine::RegisterComponent<DisplayModel>("DisplayModel").Done();
const bool actions = engine::ui::RegisterAction<DisplayModel>("PlayAnim", &DisplayModel::PlayAnim) &&
                     engine::ui::RegisterAction<DisplayModel>("StopAnims", &DisplayModel::StopAnims);
}  // namespace

void DisplayModel::PlayAnim() { Play("Victory"); }

void DisplayModel::StopAnims() { Play("Idle"); }

void DisplayModel::Play(const char* state) {
    engine::ui::Animator* animator = GetComponentInChildren<engine::ui::Animator>(true);
    // A missing animator and a state it cannot play end in the same warning, which names the
    // object; the caller is not told of the failure.
    if (!animator || !animator->Play(state))
        engine::Log::Warning("DisplayModel {}: no animator with the state \"{}\"", gameObject().name(), state);
}

}  // namespace game
