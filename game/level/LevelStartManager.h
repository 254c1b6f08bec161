#pragma once
// A level's intro: an optional mover (a ship bringing the truck, say) drives
// to its stop point with the camera on it, or the camera starts at a fixed
// pose; then the camera turns to the player's vehicle, the gameplay UI comes
// up (and the start area goes, so the first touch reaches the controls) and
// the player gets control.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace game {

class CameraFollow;

class LevelStartManager : public engine::Component {
public:
    // Copied from isReverseLevel when the level starts.
    static bool isCurrentLevelReverse;

    engine::Ref<engine::GameObject> ship;
    engine::Ref<engine::GameObject> shipStopPosition;
    engine::Ref<engine::GameObject> cameraStartPosition;
    float ShipSpeed = 20;
    float allowedDistance = 10;
    float currentDistance = 0;
    float waitTime = 4;
    float cameraFieldOfView = 60;
    float xOffset = 0, yOffset = 13.5f, zOffset = 22.4f;
    float carDestinationLookBias = 0.5f;
    bool hasReached = false;
    bool isBonusLevel = false;
    bool isReverseLevel = false;
    engine::Ref<CameraFollow> cam;

    static constexpr float kTargetDelay = 0.3f;
    static constexpr float kPlayCameraSpeed = 2;

    void SetTarget();
    void SetOffset();
    void SetControl(bool valueToSet);
    void ActivateUI();

    // The intro's field-of-view narrowing: from `fov` towards `target` in
    // shrinking steps (0.3, 0.299, ...), at most about 45 degrees in all.
    static float NarrowFieldOfView(float fov, float target);

    bool sequenceStarted() const { return sequenceStarted_; }

    void Start() override;
    void Update() override;

private:
    engine::Routine StartSequence();
    void ApplyBonusTimer();
    bool sequenceStarted_ = false;
    bool bonusTimerApplied_ = false;
};

}  // namespace game
