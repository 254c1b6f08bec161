/*
 * Runs the opening of a level, from the ship's approach to the moment the player gets control.
 * Start places the camera and Update moves the ship until it is close enough, or until a camera
 * start pose makes waiting needless. StartSequence then runs once: it retargets the camera, waits,
 * shows the gameplay UI and hands over control. The bonus level's timer change is applied on the
 * side, as soon as the player's run state exists.
 */
#include "game/level/LevelStartManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/ComponentAction.h"
#include "engine/vehicle/PlayerVehicle.h"
#include "engine/vehicle/VehicleController.h"
#include "game/level/PlayerReferences.h"
#include "game/level/UIFirstTimeUserExperience.h"
#include "game/level/UIManager.h"
#include "game/level/UIRefs.h"
#include "game/world/CameraFollow.h"

namespace game {

bool LevelStartManager::isCurrentLevelReverse = false;

namespace {
const bool registered = engine::RegisterComponent<LevelStartManager>("LevelStartManager")
                            .Field("ship", &LevelStartManager::ship)
                            .Field("shipStopPosition", &LevelStartManager::shipStopPosition)
                            .Field("cameraStartPosition", &LevelStartManager::cameraStartPosition)
                            .Field("ShipSpeed", &LevelStartManager::ShipSpeed)
                            .Field("allowedDistance", &LevelStartManager::allowedDistance)
                            .Field("waitTime", &LevelStartManager::waitTime)
                            .Field("cameraFieldOfView", &LevelStartManager::cameraFieldOfView)
                            .Field("xOffset", &LevelStartManager::xOffset)
                            .Field("yOffset", &LevelStartManager::yOffset)
                            .Field("zOffset", &LevelStartManager::zOffset)
                            .Field("carDestinationLookBias", &LevelStartManager::carDestinationLookBias)
                            .Field("isBonusLevel", &LevelStartManager::isBonusLevel)
                            .Field("isReverseLevel", &LevelStartManager::isReverseLevel)
                            .Done();
const bool actions = engine::ui::RegisterAction<LevelStartManager>("SetTarget", &LevelStartManager::SetTarget) &&
                     engine::ui::RegisterAction<LevelStartManager>("SetOffset", &LevelStartManager::SetOffset) &&
                     engine::ui::RegisterAction<LevelStartManager>("SetControl", &LevelStartManager::SetControl) &&
                     engine::ui::RegisterAction<LevelStartManager>("ActivateUI", &LevelStartManager::ActivateUI);
}  // namespace

void LevelStartManager::Start() {
    cam = CameraFollow::instance ? CameraFollow::instance.get() : world().FindObjectOfType<CameraFollow>(true);
    if (!cam) engine::Log::Warning("LevelStartManager: no CameraFollow in the scene");
    if (cam) {
        // A start pose puts the camera there at once; without one the camera is given the ship as
        // its target.
        if (cameraStartPosition) {
            const engine::Transform& pose = cameraStartPosition->transform();
            cam->transform().SetPositionAndRotation(pose.position(), pose.rotation());
        } else {
            cam->setTarget(ship.get());
            // Nothing flies the camera in: it is on the vehicle from the first frame.
            if (!ship) cam->SnapToView();
        }
    }
    ApplyBonusTimer();
    // Static, so it outlives the scene; writing it at each start also clears the value left by an
    // earlier reverse level.
    isCurrentLevelReverse = isReverseLevel;
}

void LevelStartManager::ApplyBonusTimer() {
    // The flag makes this a one-time write, so a GameTimer value set later in the run is not
    // overwritten each frame.
    if (!isBonusLevel || bonusTimerApplied_) return;
    // The vehicle may be created after this component started; then the next frame applies it.
    if (PlayerReferences* refs = PlayerReferences::instance.get()) {
        refs->GameTimer = PlayerReferences::kNoTimeLimit;
        bonusTimerApplied_ = true;
    }
}

void LevelStartManager::Update() {
    ApplyBonusTimer();
    if (!hasReached && ship && shipStopPosition) {
        engine::Transform& mover = ship->transform();
        // Scaling by deltaTime makes ShipSpeed a distance per second, whatever the frame rate.
        mover.SetPosition(engine::MoveTowards(mover.position(), shipStopPosition->transform().position(),
                                              ShipSpeed * world().time().deltaTime));
    }
    if (ship && shipStopPosition)
        currentDistance = glm::distance(ship->transform().position(), shipStopPosition->transform().position());

    // With cameraStartPosition set, the first Update starts the sequence whatever the distance,
    // and hasReached then stops the ship after a single step. sequenceStarted_ is needed because
    // this condition can stay true on later frames, and each pass would start another coroutine.
    if (!sequenceStarted_ && (currentDistance <= allowedDistance || cameraStartPosition)) {
        sequenceStarted_ = true;
        hasReached = true;
        StartCoroutine(StartSequence());
    }
}

// The order matters: the camera offsets are set first, the UI appears after waitTime, and control
// comes last, so the vehicle is handed over only once the start panel is out of the way.
engine::Routine LevelStartManager::StartSequence() {
    co_await engine::Wait(kTargetDelay);
    SetTarget();
    co_await engine::Wait(waitTime);
    if (cam) cam->speed = kPlayCameraSpeed;
    ActivateUI();
    SetControl(true);
}

void LevelStartManager::SetTarget() {
    SetOffset();
    cameraStartPosition.reset();
    if (cam) cam->setTarget(nullptr);
}

// Lowers the angle in shrinking steps of 0.3, 0.299 and so on, and never widens it. The result can
// pass the target by less than one step: 60 towards 59.5 goes 59.7, then 59.401. The steps add up
// to about 45, so 90 towards 40 stops near 44.85.
float LevelStartManager::NarrowFieldOfView(float fov, float target) {
    float s = 0.3f;
    do {
        if (fov <= target) break;
        fov -= s;
        s -= 0.001f;
    } while (s >= 0);
    return fov;
}

void LevelStartManager::SetOffset() {
    CameraFollow* rig = cam.get();
    if (!rig) return;
    rig->offset = glm::vec3(xOffset, yOffset, zOffset);
    rig->lookOffset = glm::vec3(0);
    rig->carDestinationLookBias = carDestinationLookBias;
    // The camera may sit on the rig itself or on a child, so both places are searched; without one
    // the offsets above still apply.
    engine::Camera* camera = rig->GetComponent<engine::Camera>();
    if (!camera) camera = rig->GetComponentInChildren<engine::Camera>(true);
    if (camera) camera->fieldOfView = NarrowFieldOfView(camera->fieldOfView, cameraFieldOfView);
}

void LevelStartManager::ActivateUI() {
    if (UIRefs* refs = UIRefs::Find()) {
        if (refs->gamePlayPanel) refs->gamePlayPanel->SetActive(true);
        // Play has begun: the start area, which covers the whole screen, must not take the
        // first touch meant for the wheel or the pedals.
        if (refs->levelStartPanel) refs->levelStartPanel->SetActive(false);
    }
    // The tutorial is brought up before the game-started event, so listeners to that event run
    // after ShowTutorial.
    if (UIFirstTimeUserExperience* tutorial = UIFirstTimeUserExperience::instance.get()) tutorial->ShowTutorial();
    if (UIManager* ui = UIManager::instance.get())
        ui->RaiseGameStarted();
    else
        UIManager::onGameStarted.Raise();
}

void LevelStartManager::SetControl(bool valueToSet) {
    // The vehicle is looked up at the time of the call, so one created after Start is found as
    // well.
    engine::vehicle::VehicleController* vehicle = engine::vehicle::PlayerVehicle::Current();
    if (!vehicle) {
        engine::Log::Warning("LevelStartManager: no player vehicle to hand control to");
        return;
    }
    vehicle->SetCanControl(valueToSet);
}

}  // namespace game
