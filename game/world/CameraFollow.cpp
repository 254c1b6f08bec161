/*
 * Moves the camera behind its target and, in the dynamic variant, blends towards a view over the
 * parking bay as the vehicle nears it. setTarget chooses the vehicle and the bay, Follow runs once
 * per frame or physics step, and ComputeView works out the wanted offset and look point without
 * moving anything. Refresh glides there, while SnapToView jumps. A target that does not exist yet
 * is looked for again on each Follow, and an override can replace target and offsets for a while.
 */
#include "game/world/CameraFollow.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/vehicle/PlayerVehicle.h"
#include "engine/vehicle/VehicleController.h"
#include "game/level/PlayerReferences.h"
#include "game/vehicle/TrailerSwitcher.h"
#include "game/vehicle/WinTrigger.h"
#include "sdk/core/ABTestManager.h"

namespace game {

engine::Ref<CameraFollow> CameraFollow::instance;

namespace {
const bool registered = engine::RegisterComponent<CameraFollow>("CameraFollow")
                            .Field("target", &CameraFollow::target)
                            .Field("targetDestination", &CameraFollow::targetDestination)
                            .Field("offset", &CameraFollow::offset)
                            .Field("lookOffset", &CameraFollow::lookOffset)
                            .Field("useFixedUpdate", &CameraFollow::useFixedUpdate)
                            .Field("speed", &CameraFollow::speed)
                            .Field("lookSpeed", &CameraFollow::lookSpeed)
                            .Field("altLookOffset", &CameraFollow::altLookOffset)
                            .Field("tractorZoomAmount", &CameraFollow::tractorZoomAmount)
                            .Field("carDestinationLookBias", &CameraFollow::carDestinationLookBias)
                            .Field("LerpStop", &CameraFollow::LerpStop)
                            .Done();

constexpr float kWaitBeforeSetTarget = 0.3f;

bool DrivesTractor() { return PlayerReferences::instance && PlayerReferences::instance->truckType.id == "TRACTOR"; }

// Tries the current controller first, then a controller found from the root of the player's
// object, then that root itself. The result is nullptr when none of these exists yet.
engine::GameObject* PlayerVehicleObject() {
    if (engine::vehicle::VehicleController* v = engine::vehicle::PlayerVehicle::Current()) return &v->gameObject();
    if (PlayerReferences::instance) {
        engine::GameObject& root = PlayerReferences::instance->transform().root().gameObject();
        if (engine::vehicle::VehicleController* v = engine::vehicle::PlayerVehicle::FindController(root))
            return &v->gameObject();
        return &root;
    }
    return nullptr;
}
}  // namespace

bool CameraFollow::DynamicVariant() { return Zentari::HyperCasual::ABTestManager::useDynamicCamera; }

void CameraFollow::Awake() { instance = this; }

void CameraFollow::OnDestroy() {
    // A newer camera may already have put itself into instance, and its entry must not be cleared
    // by the old one.
    if (instance.get() == this) instance = nullptr;
}

void CameraFollow::setTarget(engine::GameObject* t) {
    engine::Log::Info("Setting Target!");
    // With no t the player's vehicle is followed (an articulated one by the tractor of its active rig);
    // one that is not spawned yet is picked up once it is.
    followPlayerVehicle_ = !t;
    // The variant is read once and then kept, so a change of the flag cannot switch the camera
    // style in the middle of a level.
    if (!dynamicThisLevel_) dynamicThisLevel_ = DynamicVariant();
    if (!t)
        if (const TrailerSwitcher* switcher = world().FindObjectOfType<TrailerSwitcher>())
            t = switcher->StartCamTarget();
    // May still be null here; followPlayerVehicle_ then makes Follow and SnapToView look again.
    target = t ? t : PlayerVehicleObject();
    WinTrigger* bay = world().FindObjectOfType<WinTrigger>();
    targetDestination = bay ? &bay->gameObject() : nullptr;
}

CameraFollow::View CameraFollow::ComputeView(glm::vec3 targetPosition, const glm::vec3& cameraForward) const {
    const bool dynamic = dynamicThisLevel_.value_or(DynamicVariant());
    // Without a bay the vehicle counts as far from it.
    const engine::GameObject* bay = targetDestination.get();
    const glm::vec3 bayPosition = bay ? bay->transform().position() : targetPosition;
    // This is 0 at the bay and 1 at kFarDistance or beyond; the blends below all depend on it.
    const float c = bay ? std::clamp(glm::distance(targetPosition, bayPosition) / kFarDistance, 0.0f, 1.0f) : 1.0f;

    View view{offset, targetPosition};
    if (dynamic) {
        // The offset is stretched when far and shortened when near: 1 gives a factor of 1.5, 0.6
        // gives 0.9, and anything up to 0.5 gives 0.75.
        const glm::vec3 scaled = offset * std::clamp(c * 1.5f, 0.75f, 1.5f);
        glm::vec3 overhead = bay ? bay->transform().forward() * kOverheadDistance : glm::vec3(0, 0, kOverheadDistance);
        // Replaces the height outright, so a tilted bay does not raise or lower the overhead view.
        overhead.y = kOverheadHeight;
        // With altLookOffset at 0, a distance value of 0.25 gives a weight of 0.75, mostly the
        // overhead view. A positive altLookOffset brings that view in earlier.
        view.offset = glm::mix(scaled, overhead, std::clamp(1 - c + altLookOffset, 0.0f, 1.0f));
        if (DrivesTractor()) view.offset += cameraForward * tractorZoomAmount;
        // The look point lies between vehicle and bay according to the bias, and is lowered by up
        // to kFarLookDrop as the vehicle gets farther away.
        view.lookPoint = glm::mix(targetPosition, bayPosition, carDestinationLookBias) +
                         glm::mix(glm::vec3(0), glm::vec3(0, -kFarLookDrop, 0), c);
    }
    return view;
}

void CameraFollow::Refresh(glm::vec3 targetPosition) {
    engine::Transform& t = transform();
    const float dt = world().time().deltaTime;
    const View view = ComputeView(targetPosition, t.forward());
    const glm::vec3 goal = targetPosition + view.offset;
    // SmoothDamp carries its velocity from one call to the next, whereas the plain blend has no
    // memory. In the blend a frame of 0.02 s at speed 5 covers a tenth of the remaining way, and
    // the clamp keeps a long frame from overshooting.
    if (LerpStop)
        t.SetPosition(engine::SmoothDamp(t.position(), goal, velocity, dt * speed, dt));
    else
        t.SetPosition(glm::mix(t.position(), goal, std::clamp(dt * speed, 0.0f, 1.0f)));
    // Done after the move because the direction depends on the new position. Two points that
    // coincide give no direction to look in.
    if (glm::distance(view.lookPoint, t.position()) > 1e-6f) t.LookAt(view.lookPoint);
}

// Uses the plain offset and lookOffset and ignores the dynamic view, unlike SnapToView.
void CameraFollow::RefreshInstant(glm::vec3 targetPosition) {
    engine::Transform& t = transform();
    t.SetPosition(targetPosition + offset);
    const glm::vec3 look = targetPosition + lookOffset;
    if (glm::distance(look, t.position()) > 1e-6f) t.LookAt(look, {0, 1, 0});
    velocity = glm::vec3(0);
}

void CameraFollow::SnapToView() {
    if (!target && followPlayerVehicle_) target = PlayerVehicleObject();
    if (!target) {
        // The request is remembered, and Follow carries it out once a target exists, so the camera
        // does not glide in from its old place.
        snapPending_ = true;
        return;
    }
    snapPending_ = false;
    engine::Transform& t = transform();
    const glm::vec3 targetPosition = target->transform().position();
    const View view = ComputeView(targetPosition, t.forward());
    t.SetPosition(targetPosition + view.offset);
    if (glm::distance(view.lookPoint, t.position()) > 1e-6f) t.LookAt(view.lookPoint);
    // Velocity left from before the jump would make the next SmoothDamp drift away from the new
    // position.
    velocity = glm::vec3(0);
}

void CameraFollow::SetOverrideTarget(engine::GameObject* t, std::optional<glm::vec3> newOffset,
                                     std::optional<glm::vec3> newLookOffset) {
    // A second override keeps the state saved by the first, so a cancel returns to the real target.
    if (!overriding) {
        startTarget = target;
        startOffset = offset;
        startLookOffset = lookOffset;
        overriding = true;
    }
    target = t;
    // An offset that is not given keeps its current value, which may come from an earlier
    // override.
    if (newOffset) offset = *newOffset;
    if (newLookOffset) lookOffset = *newLookOffset;
}

void CameraFollow::CancelOverride() {
    // Without this test, a cancel with no override active would write old saved values over the
    // live target and offsets.
    if (!overriding) return;
    target = startTarget;
    offset = startOffset;
    lookOffset = startLookOffset;
    overriding = false;
}

void CameraFollow::waitThenSetTarget() {
    // A coroutine needs an active object, so the request is dropped while this one is inactive.
    if (!gameObject().activeInHierarchy()) return;
    StartCoroutine(WaitThenSetTarget());
}

engine::Routine CameraFollow::WaitThenSetTarget() {
    co_await engine::Wait(kWaitBeforeSetTarget);
    // Passing null selects the player's vehicle, looked up after the wait and not when the wait
    // began.
    setTarget(nullptr);
}

void CameraFollow::Follow() {
    if (!target && followPlayerVehicle_) target = PlayerVehicleObject();
    // The camera stands still until both a target and the player's references exist.
    if (!target || !PlayerReferences::instance) return;
    if (snapPending_)
        SnapToView();
    else
        Refresh(target->transform().position());
}

void CameraFollow::Update() {
    // This and FixedUpdate test the same flag in opposite ways, so just one of them moves the
    // camera. Running both would apply the smoothing twice.
    if (!useFixedUpdate) Follow();
}

void CameraFollow::FixedUpdate() {
    if (useFixedUpdate) Follow();
}

}  // namespace game
