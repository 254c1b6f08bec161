#pragma once
// The rear doors of a prototype van: O held opens them, C held closes them
// (through the "Open" and "Close" flags of their animator).
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Animator;
}

namespace game {

class VehicleBackDoors : public engine::Component {
public:
    engine::Ref<engine::ui::Animator> _anim;

    void Awake() override;
    void Update() override;
};

}  // namespace game
