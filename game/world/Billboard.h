#pragma once
// Keeps a flat sign facing the way the main camera looks, after everything
// else has moved in the frame.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

class Billboard : public engine::Component {
public:
    engine::Ref<engine::GameObject> cam;  // the main camera's object, found when created

    void Awake() override;
    void LateUpdate() override;
};

}  // namespace game
