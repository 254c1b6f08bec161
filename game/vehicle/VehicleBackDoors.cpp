/*
 * Drives the door animator from the O and C keys. Awake finds the animator on this object or below
 * it, and Update writes its two flags while a key is held.
 */
#include "game/vehicle/VehicleBackDoors.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Animator.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<VehicleBackDoors>("VehicleBackDoors").Done();
}

void VehicleBackDoors::Awake() {
    _anim = GetComponent<engine::ui::Animator>();
    if (!_anim) _anim = GetComponentInChildren<engine::ui::Animator>(true);
    if (!_anim) engine::Log::Warning("VehicleBackDoors on '{}': no animator for the doors", gameObject().name());
}

void VehicleBackDoors::Update() {
    engine::ui::Animator* anim = _anim.get();
    if (!anim) return;
    if (engine::Input::GetKey(engine::Key::O)) {
        // Both flags are written together so they stay opposite. If O and C are held at once, the
        // later C block wins.
        anim->SetBool("Open", true);
        anim->SetBool("Close", false);
    }
    if (engine::Input::GetKey(engine::Key::C)) {
        anim->SetBool("Open", false);
        anim->SetBool("Close", true);
    }
}

}  // namespace game
