#pragma once
// Debug scenes: the camera keeps looking at the vehicle the selector drives.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class SelectVehicle;

class CameraLookAt : public engine::Component {
public:
    engine::Ref<SelectVehicle> selectVehicleScript;  // the scene's selector when not set

    void Start() override;
    void Update() override;
};

}  // namespace game
