/*
 * Simulates a car's engine, gearbox, steering and brakes on top of wheel colliders. Each
 * FixedUpdate refreshes the wheel list, takes the inputs, measures the speed, and then runs
 * steering, gearbox, drive and scrub in that order, each using results of the ones before. Gear
 * changes run as a coroutine, and changingGear cuts the drive until it ends. OnCollisionStay
 * gathers side contacts between steps, and ApplyScrub uses them to detect a car wedged against a
 * wall, then clears them.
 */
#include "engine/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/vehicle/PlayerInput.h"
#include "engine/vehicle/VehicleLayers.h"
#include "engine/vehicle/VehicleWheel.h"

namespace engine::vehicle {
namespace {

constexpr float kMsToKmh = 3.6f;

// Once a WheelCollider is met, everything below it goes on the wheel layer too. A child with its
// own VehicleController is skipped with its whole subtree, so a nested vehicle keeps its layers.
void SetLayers(Transform& t, bool underWheel) {
    GameObject& g = t.gameObject();
    const bool wheel = underWheel || g.GetComponent<WheelCollider>() != nullptr;
    g.SetLayer(wheel ? kWheelLayer : kVehicleLayer);
    for (Transform* child : t.children())
        if (!child->gameObject().GetComponent<VehicleController>()) SetLayers(*child, wheel);
}

}  // namespace

// Falls back to a lookup when the cached reference is empty, as it is before Awake.
Rigidbody* VehicleController::rigidbody() const {
    if (Rigidbody* rb = body_.get()) return rb;
    return GetComponent<Rigidbody>();
}

void VehicleController::Awake() {
    body_ = GetComponent<Rigidbody>();
    engineRunning = runEngineAtAwake;
    engineRPM = minEngineRPM;
    if (assignLayers) SetLayers(transform(), false);
    RefreshWheels();
}

// Looks again for a body or wheels that were added after Awake.
void VehicleController::Start() {
    if (!body_) body_ = GetComponent<Rigidbody>();
    RefreshWheels();
}

void VehicleController::OnEnable() {}

void VehicleController::OnDisable() {
    // A vehicle put away while wedged gets its grip and friction back.
    SetBodyFriction(false);
    wedged_ = false;
    for (const Ref<VehicleWheel>& r : wheelRefs_)
        if (VehicleWheel* w = r.get()) w->SetSidewaysGripShare(1.0f);
    // Deactivation stops the shifting routine: the change completes instead of hanging.
    if (changingGear) {
        currentGear = pendingGear_;
        changingGear = false;
    }
    // Forget the handle, so the next StartChangeGear does not try to stop a routine that is
    // already gone.
    gearRoutine_ = 0;
}

// Axle positions are averages along the vehicle's own z. Steering wheels at 1.4 and the others at
// -1.3 give a wheelbase of 2.7. Without steering wheels the wheelbase is 0, which turns the
// Ackermann correction off.
void VehicleController::RefreshWheels() {
    wheels_ = gameObject().GetComponentsInChildren<VehicleWheel>(true);
    // The references mirror the raw pointers, so AllWheels can tell when a wheel has been
    // destroyed.
    wheelRefs_.assign(wheels_.begin(), wheels_.end());
    // Wheelbase from the wheel mounts: steering wheels against the others' axle.
    float frontSum = 0, rearSum = 0;
    int front = 0, rear = 0;
    for (VehicleWheel* w : wheels_) {
        const float z = transform().InverseTransformPoint(w->transform().position()).z;
        if (w->canSteer)
            frontSum += z, ++front;
        else
            rearSum += z, ++rear;
    }
    rearAxleZ_ = rear ? rearSum / rear : 0.0f;
    wheelbase_ = front ? std::abs(frontSum / front - rearAxleZ_) : 0.0f;
}

// Rebuilds the list when a wheel in it is gone. A wheel added later does not make the list stale,
// so adding one calls for RefreshWheels.
const std::vector<VehicleWheel*>& VehicleController::AllWheels() {
    bool stale = wheels_.size() != wheelRefs_.size();
    for (const auto& r : wheelRefs_) stale = stale || !r;
    if (stale) RefreshWheels();
    return wheels_;
}

void VehicleController::StartEngine() { engineRunning = true; }
void VehicleController::KillEngine() { engineRunning = false; }
void VehicleController::KillOrStartEngine() { engineRunning = !engineRunning; }

// Gear 0 is the first forward gear, not neutral, so it counts as 1.
int VehicleController::direction() const {
    if (neutralGear) return 0;
    return currentGear < 0 ? -1 : 1;
}

// Gears run from -1 for reverse to the last index of gearRatios: with five ratios, a request for 7
// becomes 4. A newer request replaces a change still in progress.
void VehicleController::StartChangeGear(int gear) {
    const int last = std::max(static_cast<int>(gearRatios.size()) - 1, 0);
    gear = std::clamp(gear, -1, last);
    if (gearRoutine_) {
        StopCoroutine(gearRoutine_);
        gearRoutine_ = 0;
    }
    // An inactive or dying object cannot see a timed change through, so the gear is set at once.
    if (!gameObject().activeInHierarchy() || isDestroying()) {
        currentGear = gear;
        changingGear = false;
        return;
    }
    // Stored before the routine starts, so that OnDisable can finish the change if it is cut
    // short.
    pendingGear_ = gear;
    gearRoutine_ = StartCoroutine(ChangeGear(gear));
}

// Until the delay is over currentGear still holds the old gear; the drive is cut by changingGear,
// not by the gear itself.
engine::Routine VehicleController::ChangeGear(int gear) {
    changingGear = true;
    co_await engine::Wait(gearShiftingDelay);
    currentGear = gear;
    changingGear = false;
    gearRoutine_ = 0;
}

// Interpolates linearly between curve points, x being rpm and y the share of engineTorque. The
// points must be in rising order of x. With (1000, 0.5) and (3000, 1.0), 2000 rpm gives 0.75;
// outside the curve the nearest end value holds. The b.x > a.x test avoids dividing by a zero
// span.
float VehicleController::TorqueShare(float rpm) const {
    if (engineTorqueCurve.empty()) return 1.0f;
    if (rpm <= engineTorqueCurve.front().x) return engineTorqueCurve.front().y;
    for (size_t i = 1; i < engineTorqueCurve.size(); ++i) {
        const glm::vec2 a = engineTorqueCurve[i - 1], b = engineTorqueCurve[i];
        if (rpm <= b.x) return b.x > a.x ? glm::mix(a.y, b.y, (rpm - a.x) / (b.x - a.x)) : b.y;
    }
    return engineTorqueCurve.back().y;
}

void VehicleController::ReadInputs() {
    // Leaves the input fields as they are, for other code to fill.
    if (externalController) return;
    if (!canControl) {
        throttleInput = brakeInput = steerInput = handbrakeInput = 0;
        return;
    }
    throttleInput = PlayerInput::throttle();
    brakeInput = PlayerInput::brake();
    steerInput = PlayerInput::steer();
    handbrakeInput = PlayerInput::handbrake();
}

void VehicleController::FixedUpdate() {
    Rigidbody* rb = rigidbody();
    if (!rb) return;
    // The steps below read wheels_ directly, so destroyed wheels have to be dropped first.
    AllWheels();
    ReadInputs();
    signedSpeed_ = glm::dot(rb->velocity(), transform().forward()) * kMsToKmh;
    speed_ = std::abs(signedSpeed_);
    ApplySteering(world().time().deltaTime);
    // Must come before the drive step, which uses the engineRPM and changingGear set here.
    ApplyGearbox();
    ApplyDriveAndBrakes();
    ApplyScrub(world().time().deltaTime);
}

// Only collects; ApplyScrub does the judging. A normal with |y| below 0.7 leans more than about 45
// degrees from vertical. The local z values are summed to find which end of the car is touching.
void VehicleController::OnCollisionStay(const Collision& collision) {
    if (collision.collider && collision.collider->isTrigger) return;
    // Walls and barriers push sideways; a floor under the body does not wedge it.
    for (const ContactPoint& c : collision.contacts)
        if (std::abs(c.normal.y) < 0.7f) {
            touching_ = true;
            touchZ_ += transform().InverseTransformPoint(c.point).z;
            ++touchCount_;
        }
}

// A non-empty bodyFriction_ doubles as the flag that friction is off. The early return matters: a
// second pass would store the zeros as the values to restore.
void VehicleController::SetBodyFriction(bool slippery) {
    if (slippery == !bodyFriction_.empty()) return;
    if (!slippery) {
        for (auto& [collider, friction] : bodyFriction_)
            if (Collider* c = collider.get()) c->SetFriction(friction);
        bodyFriction_.clear();
        return;
    }
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>(false)) {
        // Colliders attached to another body keep their friction, even below this object.
        if (c->isTrigger || c->attachedRigidbody() != rigidbody()) continue;
        bodyFriction_.emplace_back(c, c->friction);
        c->SetFriction(0);
    }
}

// Detects a car that pushes against a wall without moving, and frees it by removing body friction
// and lowering sideways grip at the touching end. It runs after the other steps, on this step's
// speed and the contacts gathered since the last run.
void VehicleController::ApplyScrub(float dt) {
    const bool reverse = currentGear < 0;
    const bool swap = reverse && transmission == TransmissionType::Automatic;
    const float drivePedal = swap ? brakeInput : throttleInput;
    const bool pushing = engineRunning && !neutralGear && drivePedal > 0.3f;
    // A short stall first, so a glancing touch at speed keeps the tyres' grip;
    // then it stays wedged while pushing until the body has been clear a moment
    // (contacts flicker while it slides).
    stalledFor_ = touching_ && pushing && speed_ < 2.0f ? stalledFor_ + dt : 0.0f;
    clearFor_ = touching_ ? 0.0f : clearFor_ + dt;
    // It takes over 0.2 s of stall to become wedged, but over 0.3 s without contact, or letting go
    // of the pedal, to be released.
    if (!pushing || clearFor_ > 0.3f)
        wedged_ = false;
    else if (stalledFor_ > 0.2f && !wedged_) {
        wedged_ = true;
        // The end is chosen once, when wedging starts. With the rear axle at -1.3 and a wheelbase
        // of 2.7 the middle lies at 0.05, so contacts averaging 1.9 mean the front.
        wedgedFront_ = touchZ_ / static_cast<float>(std::max(touchCount_, 1)) > rearAxleZ_ + wheelbase_ * 0.5f;
    }
    SetBodyFriction(wedged_);
    // The contacts are used up; clearing them lets the next step count only new ones.
    touching_ = false;
    touchZ_ = 0;
    touchCount_ = 0;
    const float middle = rearAxleZ_ + wheelbase_ * 0.5f;
    const float scrub = std::clamp(wedgedSidewaysGrip, 0.0f, 1.0f);
    for (VehicleWheel* w : wheels_) {
        const bool front = transform().InverseTransformPoint(w->transform().position()).z > middle;
        // Written on each step, so the wheels return to full grip as soon as wedged_ clears.
        w->SetSidewaysGripShare(wedged_ && front == wedgedFront_ ? scrub : 1.0f);
    }
}

// The steering lock blends towards highspeedsteerAngle as speed rises: from 40 to 10 degrees at
// 100 km/h, it is 25 at 50 km/h. steer_ then follows the target by at most steeringSpeed degrees
// per second.
void VehicleController::ApplySteering(float dt) {
    float lock = steerAngle;
    if (highspeedsteerAngleAtspeed > 0)
        lock = glm::mix(steerAngle, highspeedsteerAngle, std::clamp(speed_ / highspeedsteerAngleAtspeed, 0.0f, 1.0f));
    const float target = std::clamp(steerInput, -1.0f, 1.0f) * lock;
    steer_ = MoveTowards(steer_, target, steeringSpeed * dt);
    // Each steering wheel points at the turning centre on the rear axle line
    // (Ackermann), so no tyre scrubs sideways in a tight parking turn.
    const float tanSteer = std::tan(glm::radians(steer_));
    for (VehicleWheel* w : wheels_) {
        WheelCollider* wc = w->collider();
        if (!wc || !w->canSteer) continue;
        float angle = steer_;
        // Near straight ahead the radius would grow without bound, so the wheels take steer_ as it
        // is.
        if (std::abs(tanSteer) > 1e-5f && wheelbase_ > 0) {
            const glm::vec3 local = transform().InverseTransformPoint(w->transform().position());
            // With a wheelbase of 2.7 and 30 degrees of steer the radius is about 4.68. A front
            // wheel 0.75 to the right then turns about 34.5 degrees and one 0.75 to the left about
            // 26, so the inner wheel turns more.
            const float radius = wheelbase_ / tanSteer;  // signed: positive turns right
            const float along = local.z - rearAxleZ_;
            angle = glm::degrees(std::atan(along / (radius - local.x)));
        }
        wc->steerAngle = angle * w->steeringMultiplier;
    }
}

void VehicleController::ApplyGearbox() {
    // Engine speed follows the driven wheels through the gearbox.
    float wheelRPM = 0;
    int powered = 0;
    for (VehicleWheel* w : wheels_)
        if (WheelCollider* wc = w->collider(); wc && w->canPower) wheelRPM += std::abs(wc->rpm()), ++powered;
    if (powered) wheelRPM /= static_cast<float>(powered);
    // Reverse borrows the first gear's ratio. currentGear must stay below the number of ratios,
    // which StartChangeGear ensures for the changes it makes.
    const float ratio = gearRatios.empty() ? 1.0f : gearRatios[static_cast<size_t>(std::max(currentGear, 0))];
    const float pedal = currentGear < 0 && transmission == TransmissionType::Automatic ? brakeInput : throttleInput;
    // In gear, wheels at 300 rpm with a ratio of 3 and a final ratio of 4 give 3600 rpm. In
    // neutral or during a change the pedal revs the engine freely, up to halfway between the
    // minimum and maximum.
    if (!engineRunning)
        engineRPM = 0;
    else if (neutralGear || changingGear)
        engineRPM = glm::mix(minEngineRPM, maxEngineRPM, pedal * 0.5f);
    else
        engineRPM = std::clamp(wheelRPM * ratio * finalRatio, minEngineRPM, maxEngineRPM);

    // Stops here so the rules below cannot restart a change in progress; engineRPM has already
    // been updated.
    if (changingGear) return;
    // Below 3 km/h the pedals choose between reverse and first gear. The other pedal must be
    // nearly released, so pressing both changes nothing.
    if (transmission == TransmissionType::Automatic && speed_ < 3.0f) {
        if (currentGear >= 0 && brakeInput > 0.1f && throttleInput < 0.1f) {
            StartChangeGear(-1);
            return;
        }
        if (currentGear < 0 && throttleInput > 0.1f && brakeInput < 0.1f) {
            StartChangeGear(0);
            return;
        }
    }
    // Shifts one gear at a time. gearShiftDownRPM has to lie below the speed left after an
    // upshift, or the gears hunt: going from ratio 3 to 2 at 6000 rpm leaves 4000.
    if (currentGear >= 0 && !neutralGear) {
        const int last = static_cast<int>(gearRatios.size()) - 1;
        if (engineRPM > gearShiftUpRPM && currentGear < last)
            StartChangeGear(currentGear + 1);
        else if (engineRPM < gearShiftDownRPM && currentGear > 0)
            StartChangeGear(currentGear - 1);
    }
}

void VehicleController::ApplyDriveAndBrakes() {
    const bool reverse = currentGear < 0;
    // In the automatic gearbox's reverse the pedals swap roles.
    const bool swap = reverse && transmission == TransmissionType::Automatic;
    const float drivePedal = std::clamp(swap ? brakeInput : throttleInput, 0.0f, 1.0f);
    const float brakePedal = std::clamp(swap ? throttleInput : brakeInput, 0.0f, 1.0f);
    const float gearSign = reverse ? -1.0f : 1.0f;
    const bool engaged = engineRunning && !neutralGear && !changingGear;

    // Speed limiter in the direction of the gear.
    const bool withGear = signedSpeed_ * gearSign > 0;
    float limiter = 1.0f;
    float overspeedBrake = 0.0f;
    // With a topSpeed of 100 the torque is halved at 99 km/h and gone at 100. Braking starts above
    // 100.5 and reaches a 0.6 share at 103.
    if (withGear) {
        limiter = std::clamp((topSpeed - speed_) / 2.0f, 0.0f, 1.0f);
        if (speed_ > topSpeed + 0.5f) overspeedBrake = std::clamp((speed_ - topSpeed) / 5.0f, 0.0f, 1.0f);
    }
    float wheelTorque = 0;
    if (engaged && drivePedal > 0) {
        const float ratio = gearRatios.empty() ? 1.0f : gearRatios[static_cast<size_t>(std::max(currentGear, 0))];
        wheelTorque = engineTorque * TorqueShare(engineRPM) * ratio * finalRatio * drivePedal * limiter * gearSign;
    }
    // Counts only wheels that have a collider, so no share of the torque goes to a wheel the loop
    // below skips.
    int powered = 0, braking = 0;
    for (VehicleWheel* w : wheels_) {
        if (w->canPower && w->collider()) ++powered;
        if (w->canBrake && w->collider()) ++braking;
    }
    // The braking wheels share the force that slows the body at coastDeceleration.
    const Rigidbody* rb = rigidbody();
    // For 1500 kg, 0.5 m/s² and four braking wheels this is 187.5 N each; multiplied by the wheel
    // radius below, it becomes a torque.
    const float coastForce =
        rb && braking ? rb->mass * std::max(coastDeceleration, 0.0f) / static_cast<float>(braking) : 0.0f;

    // Holding works with the engine off or in neutral too, and applies the full brake; coasting
    // needs an engaged gear.
    const bool holding = drivePedal < 0.05f && speed_ < holdSpeed;
    const bool coasting = engaged && drivePedal < 0.05f;
    for (VehicleWheel* w : wheels_) {
        WheelCollider* wc = w->collider();
        if (!wc) continue;
        wc->motorTorque =
            w->canPower && powered ? wheelTorque / static_cast<float>(powered) * w->powerMultiplier : 0.0f;
        float brake = 0;
        if (w->canBrake) {
            // The pedal and the speed limiter do not add up; the stronger one counts.
            float share = std::max(brakePedal, overspeedBrake);
            if (holding)
                share = 1.0f;
            else if (coasting)
                share = std::max(share, engineBraking);
            float torque = share * maxBrakeTorque;
            if (coasting && !holding) torque = std::max(torque, coastForce * wc->radius);
            brake += torque * w->brakingMultiplier;
        }
        // Comes on top of the foot brake, and also works on wheels that have canBrake off.
        if (w->canHandbrake)
            brake += std::clamp(handbrakeInput, 0.0f, 1.0f) * maxHandbrakeTorque * w->handbrakeMultiplier;
        wc->brakeTorque = brake;
    }
}

namespace {
// Ties the settings to the names the registry knows them by. Running values such as engineRPM are
// left out, but currentGear is included.
const bool registered = RegisterComponent<VehicleController>("VehicleController")
                            .Field("runEngineAtAwake", &VehicleController::runEngineAtAwake)
                            .Field("canControl", &VehicleController::canControl)
                            .Field("externalController", &VehicleController::externalController)
                            .Field("assignLayers", &VehicleController::assignLayers)
                            .Field("transmission", &VehicleController::transmission)
                            .Field("engineTorque", &VehicleController::engineTorque)
                            .Field("engineTorqueCurve", &VehicleController::engineTorqueCurve)
                            .Field("minEngineRPM", &VehicleController::minEngineRPM)
                            .Field("maxEngineRPM", &VehicleController::maxEngineRPM)
                            .Field("gearRatios", &VehicleController::gearRatios)
                            .Field("finalRatio", &VehicleController::finalRatio)
                            .Field("gearShiftUpRPM", &VehicleController::gearShiftUpRPM)
                            .Field("gearShiftDownRPM", &VehicleController::gearShiftDownRPM)
                            .Field("gearShiftingDelay", &VehicleController::gearShiftingDelay)
                            .Field("topSpeed", &VehicleController::topSpeed)
                            .Field("maxBrakeTorque", &VehicleController::maxBrakeTorque)
                            .Field("maxHandbrakeTorque", &VehicleController::maxHandbrakeTorque)
                            .Field("engineBraking", &VehicleController::engineBraking)
                            .Field("coastDeceleration", &VehicleController::coastDeceleration)
                            .Field("wedgedSidewaysGrip", &VehicleController::wedgedSidewaysGrip)
                            .Field("holdSpeed", &VehicleController::holdSpeed)
                            .Field("steerAngle", &VehicleController::steerAngle)
                            .Field("highspeedsteerAngle", &VehicleController::highspeedsteerAngle)
                            .Field("highspeedsteerAngleAtspeed", &VehicleController::highspeedsteerAngleAtspeed)
                            .Field("steeringSpeed", &VehicleController::steeringSpeed)
                            .Field("currentGear", &VehicleController::currentGear)
                            .Done();
}  // namespace

}  // namespace engine::vehicle
