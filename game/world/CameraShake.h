#pragma once
// Shakes the game camera when the player's vehicle hits this object hard.
// The shake jolts the camera by random steps for shaketime seconds, then puts
// it back where it was.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/graphics/Camera.h"

namespace game {

class CameraShake : public engine::Component {
public:
    static engine::Ref<CameraShake> instance;

    static constexpr float kMinimumHitSpeed = 2;
    static constexpr float kStepInterval = 0.005f;

    glm::vec3 cameraInitialPosition{0};
    float shakeMagnitude = 0.2f;
    float shaketime = 0.1f;
    engine::Ref<engine::Camera> mainCamera;  // the follow camera's, found at start when not set
    bool playParticles = false;
    bool doNotShakeCamera = false;

    void ShakeIt();
    void PlayHitParticles(glm::vec3 point);
    bool shaking() const { return shaking_; }

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Routine Shake();
    void ShakeStep();
    void StopShaking();

    bool shaking_ = false;
    double shakeStart_ = 0;
    engine::RoutineId routine_ = 0;
};

}  // namespace game
