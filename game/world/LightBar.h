#pragma once
// Two lights that take turns: every `interval` seconds the left one flips and
// the right one takes the opposite state.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

class LightBar : public engine::Component {
public:
    engine::Ref<engine::GameObject> leftLight;
    engine::Ref<engine::GameObject> rightLight;
    float interval = 1;
    float timer = 0;

    void Update() override;
};

}  // namespace game
