#pragma once
// The game camera's follow rig. It trails its target at `offset`; in the
// dynamic variant (ABTestManager::useDynamicCamera) it rises towards an
// overhead view of the parking bay and aims between the vehicle and the bay
// the closer the vehicle gets, so both are in view when parking.
//
// Following runs every frame (every physics step with useFixedUpdate) while
// the component is enabled, a target is set and the player's vehicle exists.
// The end of a run disables the component; a revive enables it again.
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace game {

class CameraFollow : public engine::Component {
public:
    static engine::Ref<CameraFollow> instance;

    // Distances of the dynamic variant: beyond kFarDistance from the bay the
    // view is the plain follow view.
    static constexpr float kFarDistance = 40;
    static constexpr float kOverheadDistance = 20;
    static constexpr float kOverheadHeight = 20;
    static constexpr float kFarLookDrop = 13.5f;

    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::GameObject> targetDestination;  // the parking bay
    glm::vec3 offset{0, 13.5f, 22.4f};
    glm::vec3 lookOffset{0};
    bool useFixedUpdate = false;
    float speed = 5;
    float lookSpeed = 5;
    float altLookOffset = 0.1f;
    float tractorZoomAmount = 0.1f;
    float carDestinationLookBias = 0.5f;
    bool LerpStop = false;

    // Saved by SetOverrideTarget, restored by CancelOverride.
    engine::Ref<engine::GameObject> startTarget;
    glm::vec3 startOffset{0};
    glm::vec3 startLookOffset{0};
    bool overriding = false;
    glm::vec3 velocity{0};  // smoothing state of the damped mode

    // Follows t; with none, the trailer switcher's start camera target in a level
    // that has one, else the player's vehicle. Either way the bay becomes the scene's.
    void setTarget(engine::GameObject* t = nullptr);
    // One follow step towards a target position.
    void Refresh(glm::vec3 targetPosition);
    // Jumps to targetPosition + offset, looking at targetPosition + lookOffset.
    void RefreshInstant(glm::vec3 targetPosition);
    // Puts the camera on its follow view of the target at once, so its place and its look agree from the
    // first frame of a level whose intro does not fly the camera in; with no vehicle yet, on the first
    // follow step that has one.
    void SnapToView();
    // Follows another object for a while; an offset given replaces the current one.
    void SetOverrideTarget(engine::GameObject* t, std::optional<glm::vec3> newOffset = std::nullopt,
                           std::optional<glm::vec3> newLookOffset = std::nullopt);
    void CancelOverride();
    // Waits 0.3 s, then follows the player's vehicle.
    void waitThenSetTarget();

    // What one follow step aims for, from the target's and the bay's poses.
    struct View {
        glm::vec3 offset;     // camera position minus target position
        glm::vec3 lookPoint;  // the point the camera looks at
    };
    View ComputeView(glm::vec3 targetPosition, const glm::vec3& cameraForward) const;
    // The A/B switch as it stands now. A level keeps the variant its camera started with, so a switch
    // read a moment after the level began does not swing the view away from the vehicle.
    static bool DynamicVariant();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void Follow();
    engine::Routine WaitThenSetTarget();

    bool followPlayerVehicle_ = false;
    std::optional<bool> dynamicThisLevel_;
    bool snapPending_ = false;
};

}  // namespace game
