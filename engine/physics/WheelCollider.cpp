/*
 * Simulates a wheel as a ray cast downwards from its mount, turning the result into impulses on
 * the carrying body and on a dynamic body beneath it. Suspend must run first in a step: it finds
 * the ground, pushes the body up and stores the contact axes, load and grip limits in the
 * WheelSlot. DriveAndBrake then spends part of that grip along the tyre, and Grip uses what
 * remains sideways. Both do nothing unless Suspend set the acting flag. The getters read the
 * values left in the slot.
 */
#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BulletSlots.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using physics_detail::BodySlot;
using physics_detail::ToBt;
using physics_detail::ToGlm;
using physics_detail::WheelSlot;

WheelCollider::WheelCollider() = default;
WheelCollider::~WheelCollider() = default;

void WheelCollider::OnEnable() {
    physics_ = &PhysicsWorld::Of(world());
    physics_->Add(*this);
}

void WheelCollider::OnDisable() {
    if (physics_) physics_->Remove(*this);
}

Rigidbody* WheelCollider::attachedRigidbody() const { return slot_ ? slot_->owner : nullptr; }
bool WheelCollider::isGrounded() const { return slot_ && slot_->owner && slot_->grounded; }
float WheelCollider::compression() const { return slot_ && slot_->grounded ? slot_->compression : 0.0f; }

float WheelCollider::rpm() const {
    if (!slot_ || radius <= 0) return 0;
    return slot_->forwardSpeed / (2.0f * glm::pi<float>() * radius) * 60.0f;
}

// On false, hit is left untouched, so callers must check the result before reading it.
bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!isGrounded()) return false;
    hit.point = slot_->point;
    hit.normal = slot_->normal;
    hit.forwardDir = slot_->forward;
    hit.sidewaysDir = slot_->side;
    hit.force = slot_->load;
    hit.forwardSpeed = slot_->forwardSpeed;
    hit.sidewaysSpeed = slot_->sidewaysSpeed;
    hit.collider = slot_->ground.get();
    return true;
}

// Uses the Transforms, not the mount stored by Suspend. The hub hangs below the mount by the hit
// distance less the radius: a hit at 0.6 with radius 0.5 gives a drop of 0.1. In the air it hangs
// at full travel. Spin is applied first, about the wheel's own axle, then steering, then the
// body's rotation.
void WheelCollider::GetWorldPose(glm::vec3& position, glm::quat& rotation) const {
    const Transform& t = transform();
    const Rigidbody* body = attachedRigidbody();
    const glm::quat bodyRot = body ? body->gameObject().transform().rotation() : t.rotation();
    const glm::vec3 up = bodyRot * glm::vec3(0, 1, 0);
    const float drop =
        isGrounded() ? std::clamp(slot_->hitDistance - radius, 0.0f, suspensionDistance) : suspensionDistance;
    position = t.TransformPoint(center) - up * drop;
    const float spin = slot_ ? slot_->spin : 0.0f;
    rotation = bodyRot * glm::angleAxis(glm::radians(steerAngle), glm::vec3(0, 1, 0)) *
               glm::angleAxis(glm::radians(spin), glm::vec3(1, 0, 0));
}

namespace {

// The wheel's body and, when the wheel stands on a moving body, that one too.
struct Contact {
    btRigidBody& body;
    // Null when the ground takes no impulses; the terms for it are then left out below.
    btRigidBody* ground;
    btVector3 com;
    // Velocity of the wheel's body at p relative to the ground body, so a car standing on a moving
    // platform counts as still when both move together.
    btVector3 VelocityAt(const btVector3& p) const {
        btVector3 v = body.getVelocityInLocalPoint(p - com);
        if (ground) v -= ground->getVelocityInLocalPoint(p - ground->getCenterOfMassPosition());
        return v;
    }
    // How much the relative speed along dir changes per unit of impulse. A 1000 kg body pushed
    // through its centre of mass gives 0.001, so 500 N·s changes its speed by 0.5 m/s. The floor
    // keeps callers' divisions finite.
    float Denominator(const btVector3& p, const btVector3& dir) const {
        float d = body.computeImpulseDenominator(p, dir);
        if (ground) d += ground->computeImpulseDenominator(p, dir);
        return std::max(d, 1e-9f);
    }
    // Equal and opposite impulses keep total momentum. They change the velocities at once, so the
    // next wheel or phase already sees the result.
    void Push(const btVector3& impulse, const btVector3& p) const {
        body.applyImpulse(impulse, p - com);
        if (ground) ground->applyImpulse(-impulse, p - ground->getCenterOfMassPosition());
    }
};

// Requires an owner with a live slot. The centre of mass is copied, so a Contact is built afresh
// in each phase.
Contact ContactOf(const WheelSlot& s) {
    btRigidBody& b = *s.owner->slot()->body;
    btRigidBody* ground = s.groundBody && s.groundBody->slot() ? s.groundBody->slot()->body.get() : nullptr;
    return Contact{b, ground, b.getCenterOfMassPosition()};
}

}  // namespace

// Needs dt above zero, because the load is found by dividing the impulse by it.
void WheelCollider::Suspend(float dt) {
    WheelSlot& s = *slot_;
    // Cleared before any early return, so that the later phases skip a wheel that is airborne or
    // whose body is at rest.
    s.acting = false;
    s.jLong = s.jLat = 0;
    Rigidbody* rb = s.owner;
    BodySlot& bs = *rb->slot();
    btRigidBody& b = *bs.body;
    const btTransform obj = b.getWorldTransform() * bs.comOffset.inverse();
    const btTransform mount = obj * s.relative;
    s.mount = ToGlm(mount.getOrigin());
    s.bodyRot = ToGlm(obj.getRotation());
    s.up = s.bodyRot * glm::vec3(0, 1, 0);

    // The ray covers full travel plus the radius. With 0.3 and 0.5 the reach is 0.8, and a hit at
    // 0.6 means 0.2 of compression.
    const float reach = suspensionDistance + radius;
    RaycastHit hit;
    s.grounded = physics_->Raycast(s.mount, -s.up, hit, reach, physics_->LayerCollisionMask(bs.layer),
                                   QueryTriggerInteraction::Ignore, rb);
    if (!s.grounded) {
        s.compression = 0;
        s.load = 0;
        s.hitDistance = reach;
        s.ground = nullptr;
        // In the air the wheel keeps turning at its last ground speed. fmod stops the angle from
        // growing without bound.
        s.spin = std::fmod(s.spin + glm::degrees(s.forwardSpeed / std::max(radius, 0.01f)) * dt, 360.0f);
        return;
    }
    s.hitDistance = hit.distance;
    s.compression = std::clamp(reach - hit.distance, 0.0f, reach);
    s.point = hit.point;
    s.normal = hit.normal;
    s.ground = hit.collider;
    // Impulses go only to another body that is simulated and not kinematic. Other ground leaves
    // this null.
    s.groundBody = hit.rigidbody && hit.rigidbody != rb && hit.rigidbody->slot() && !hit.rigidbody->isKinematic
                       ? hit.rigidbody
                       : nullptr;

    const glm::vec3 n = s.normal;
    const glm::vec3 steered =
        s.bodyRot * (glm::angleAxis(glm::radians(steerAngle), glm::vec3(0, 1, 0)) * glm::vec3(0, 0, 1));
    // The steered direction is flattened into the ground plane. If it points almost straight along
    // the normal nothing usable is left, and the body's right axis crossed with the normal gives a
    // forward direction instead.
    glm::vec3 f = steered - n * glm::dot(steered, n);
    f = glm::length(f) > 1e-4f ? glm::normalize(f) : glm::normalize(glm::cross(s.bodyRot * glm::vec3(1, 0, 0), n));
    s.forward = f;
    s.side = glm::cross(n, f);

    // Must come before the activity check, or a car that has fallen asleep could not drive off.
    if (std::abs(motorTorque) > 0) b.activate();
    if (rb->isKinematic || !b.isActive()) {
        s.forwardSpeed = s.sidewaysSpeed = 0;
        return;  // a frozen or sleeping body: pose only
    }
    s.acting = true;
    const Contact c = ContactOf(s);
    // Spring and damper along the body's up axis; a hard stop at the end of travel.
    const btVector3 up = ToBt(s.up);
    const btVector3 contact = ToBt(hit.point);
    const float closing = -c.VelocityAt(contact).dot(up);
    // The damper may weaken the spring but never pull the body down. At 0.1 compression the
    // default spring gives 3500 N; rising at 1 m/s takes off 4500 N, and the result is held at
    // zero.
    float impulse = std::max(0.0f, suspensionSpring.spring * s.compression + suspensionSpring.damper * closing) * dt;
    // Past full travel, the impulse is raised to at least what cancels the closing speed in this
    // step.
    if (s.compression > suspensionDistance && closing > 0)
        impulse = std::max(impulse, closing / c.Denominator(contact, up));
    c.Push(up * impulse, contact);
    s.load = impulse / dt;
    // Grip limits are impulses for this step. A load of 7000 N with friction 1.0 and dt 0.02
    // allows 140 N·s.
    s.maxLong = forwardFriction * s.load * dt;
    s.maxLat = sidewaysFriction * s.load * dt;
}

namespace {
// Where tyre forces act, and the velocity there including what gravity is
// about to add, so grip holds a car on a slope instead of letting it creep
// down a step at a time.
btVector3 TyrePoint(const WheelSlot& s, float lift) { return ToBt(s.point + s.up * lift); }
btVector3 PredictedVelocity(const Contact& c, const btVector3& p, float dt) {
    return c.VelocityAt(p) + c.body.getGravity() * dt;
}
}  // namespace

void WheelCollider::DriveAndBrake(float dt) {
    WheelSlot& s = *slot_;
    if (!s.acting) return;
    const Contact c = ContactOf(s);
    const btVector3 p = TyrePoint(s, forceAppPointDistance);
    const btVector3 fb = ToBt(s.forward);
    const float vLong = PredictedVelocity(c, p, dt).dot(fb);
    const float k = c.Denominator(p, fb);
    const float r = std::max(radius, 0.01f);
    // Torque over radius is force, and times dt an impulse: 200 N·m at radius 0.5 for 0.02 s gives
    // 8 N·s.
    const float jDrive = motorTorque / r * dt;
    const float brakeMax = (std::max(brakeTorque, 0.0f) / r + rollingResistance * s.load) * dt;
    // Brakes stop the contact point after the drive has acted, and never push it backwards.
    const float jBrake = std::clamp(-(vLong + jDrive * k) / k, -brakeMax, brakeMax);
    // Drive and brakes together cannot exceed the tyre's forward grip; any excess is lost.
    s.jLong = std::clamp(jDrive + jBrake, -s.maxLong, s.maxLong);
    c.Push(fb * s.jLong, p);
    s.forwardSpeed = c.VelocityAt(p).dot(fb);
    s.spin = std::fmod(s.spin + glm::degrees(s.forwardSpeed / r) * dt, 360.0f);
}

// jLat holds the sideways impulse applied so far in this step. Each pass clamps the new total and
// pushes only the difference, so a later pass can also take back part of an earlier one.
void WheelCollider::Grip(float dt) {
    WheelSlot& s = *slot_;
    if (!s.acting) return;
    const Contact c = ContactOf(s);
    const btVector3 p = TyrePoint(s, forceAppPointDistance);
    const btVector3 side = ToBt(s.side);
    const float vLat = PredictedVelocity(c, p, dt).dot(side);
    // What drive and brakes use of the grip is not available sideways.
    const float used = s.maxLong > 0 ? s.jLong / s.maxLong : 0.0f;
    // Forward and sideways grip share an ellipse: with 0.6 of the forward grip used, 0.8 of the
    // sideways grip is left.
    const float limit = s.maxLat * std::sqrt(std::max(0.0f, 1.0f - used * used));
    const float total = std::clamp(s.jLat - vLat / c.Denominator(p, side), -limit, limit);
    c.Push(side * (total - s.jLat), p);
    s.jLat = total;
    s.sidewaysSpeed = vLat;
}

namespace {
// A lambda lets one initialiser make both registrations, the spring struct before the component
// that has it as a field.
const bool registered = [] {
    RegisterStruct<SuspensionSpring>("SuspensionSpring")
        .Field("spring", &SuspensionSpring::spring)
        .Field("damper", &SuspensionSpring::damper);
    RegisterComponent<WheelCollider>("WheelCollider")
        .Field("radius", &WheelCollider::radius)
        .Field("suspensionDistance", &WheelCollider::suspensionDistance)
        .Field("suspensionSpring", &WheelCollider::suspensionSpring)
        .Field("center", &WheelCollider::center)
        .Field("forwardFriction", &WheelCollider::forwardFriction)
        .Field("sidewaysFriction", &WheelCollider::sidewaysFriction)
        .Field("rollingResistance", &WheelCollider::rollingResistance)
        .Field("forceAppPointDistance", &WheelCollider::forceAppPointDistance)
        .Field("motorTorque", &WheelCollider::motorTorque)
        .Field("brakeTorque", &WheelCollider::brakeTorque)
        .Field("steerAngle", &WheelCollider::steerAngle);
    return true;
}();
}  // namespace

}  // namespace engine
