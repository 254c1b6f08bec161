/*
 * Game-facing side of a simulated body, holding settings and forwarding calls to a Bullet rigid
 * body. Enabling registers the component with its world's PhysicsWorld and disabling removes it.
 * Nearly every method branches on slot_: with a slot it talks to Bullet, without one it uses the
 * Transform, the pending velocities or plain fields. Kinematic bodies ignore velocities and
 * forces, and take pose targets through MovePosition and MoveRotation instead.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BulletSlots.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using physics_detail::ToBt;
using physics_detail::ToGlm;

// Constructor and destructor are defined here because slot_ is a unique_ptr to BodySlot, which the
// header only declares; destroying it needs the full type from BulletSlots.h.
Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() {
    physics_ = &PhysicsWorld::Of(world());
    physics_->Add(*this);
}

void Rigidbody::OnDisable() {
    if (physics_) physics_->Remove(*this);
}

// Zero, negative and NaN masses all fail the comparison and become 1e-4, so the stored mass stays
// positive.
void Rigidbody::SetMass(float kilograms) {
    mass = kilograms > 0 ? kilograms : 1e-4f;
    if (slot_) physics_->OnMassChanged(*this);
}

// Goes through the same world callback as a mass change, since both alter what the Bullet body has
// been set up with.
void Rigidbody::SetUseGravity(bool value) {
    useGravity = value;
    if (slot_) physics_->OnMassChanged(*this);
}

void Rigidbody::SetKinematic(bool value) {
    if (isKinematic == value) return;
    isKinematic = value;
    if (slot_) physics_->OnKinematicChanged(*this);
}

// With a slot, the change is flagged on both the slot and the world instead of being applied in
// this call.
void Rigidbody::SetCenterOfMass(const glm::vec3& local) {
    centerOfMass = local;
    if (slot_) {
        slot_->shapeDirty = true;
        physics_->MarkDirty();
    }
}

glm::vec3 Rigidbody::velocity() const { return slot_ ? ToGlm(slot_->body->getLinearVelocity()) : pendingVelocity_; }

// Without a slot the value waits in pendingVelocity_, even for a kinematic body. With one, Bullet
// does not wake a sleeping body when its velocity is set, so activate() has to follow.
void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (!slot_) {
        pendingVelocity_ = v;
        return;
    }
    if (isKinematic) return;
    slot_->body->setLinearVelocity(ToBt(v));
    slot_->body->activate();
}

glm::vec3 Rigidbody::angularVelocity() const {
    return slot_ ? ToGlm(slot_->body->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    if (!slot_) {
        pendingAngularVelocity_ = w;
        return;
    }
    if (isKinematic) return;
    slot_->body->setAngularVelocity(ToBt(w));
    slot_->body->activate();
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
    if (slot_) return ToGlm(slot_->body->getCenterOfMassPosition());
    const Transform& t = gameObject().transform();
    return t.TransformPoint(centerOfMass);
}

// Velocity at a point is v + w x r, with r measured from the centre of mass. Spinning at (0, 2, 0)
// rad/s, a point 1 m along +x gains (0, 0, -2) m/s. The pending velocities give the same sum while
// there is no slot.
glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& worldPoint) const {
    if (!slot_) return pendingVelocity_ + glm::cross(pendingAngularVelocity_, worldPoint - worldCenterOfMass());
    const btRigidBody& b = *slot_->body;
    return ToGlm(b.getVelocityInLocalPoint(ToBt(worldPoint) - b.getCenterOfMassPosition()));
}

glm::vec3 Rigidbody::position() const {
    if (!slot_) return gameObject().transform().position();
    // Bullet keeps its pose at the centre of mass, which is the object's frame times comOffset.
    // Multiplying by the inverse gets back to the object's origin.
    const btTransform t = slot_->body->getWorldTransform() * slot_->comOffset.inverse();
    return ToGlm(t.getOrigin());
}

glm::quat Rigidbody::rotation() const {
    if (!slot_) return gameObject().transform().rotation();
    return ToGlm(slot_->body->getWorldTransform().getRotation());
}

// TeleportFromTransform is handed only this component, not the pose, so the Transform has to be
// written first.
void Rigidbody::SetPosition(const glm::vec3& p) {
    gameObject().transform().SetPosition(p);
    if (slot_) physics_->TeleportFromTransform(*this);
}

void Rigidbody::SetRotation(const glm::quat& q) {
    gameObject().transform().SetRotation(q);
    if (slot_) physics_->TeleportFromTransform(*this);
}

// Only a simulated kinematic body gets a stored target; in every other case this is a plain
// teleport. A second call before the target is used replaces the first.
void Rigidbody::MovePosition(const glm::vec3& p) {
    if (!slot_ || !isKinematic) {
        SetPosition(p);
        return;
    }
    slot_->hasMovePos = true;
    slot_->movePos = p;
}

void Rigidbody::MoveRotation(const glm::quat& q) {
    if (!slot_ || !isKinematic) {
        SetRotation(q);
        return;
    }
    slot_->hasMoveRot = true;
    slot_->moveRot = glm::normalize(q);
}

// Bullet applies forces and impulses without waking the body, hence activate() first. Acceleration
// is scaled by mass so that the result does not depend on it: 3 m/s² on 2 kg becomes 6 N.
// VelocityChange skips mass altogether and adds to the velocity directly.
void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!slot_ || isKinematic) return;
    btRigidBody& b = *slot_->body;
    b.activate();
    switch (mode) {
        case ForceMode::Force:
            b.applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            b.applyCentralForce(ToBt(force * mass));
            break;
        case ForceMode::Impulse:
            b.applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            b.setLinearVelocity(b.getLinearVelocity() + ToBt(force));
            break;
    }
}

void Rigidbody::AddRelativeForce(const glm::vec3& localForce, ForceMode mode) {
    AddForce(rotation() * localForce, mode);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (!slot_ || isKinematic) return;
    btRigidBody& b = *slot_->body;
    b.activate();
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            b.applyTorque(t);
            break;
        case ForceMode::Impulse:
            b.applyTorqueImpulse(t);
            break;
        case ForceMode::Acceleration:
            // Torque is inertia times angular acceleration. Bullet stores the inverse world
            // inertia tensor, so it is inverted back here.
            b.applyTorque(b.getInvInertiaTensorWorld().inverse() * t);
            break;
        case ForceMode::VelocityChange:
            b.setAngularVelocity(b.getAngularVelocity() + t);
            break;
    }
}

void Rigidbody::AddRelativeTorque(const glm::vec3& localTorque, ForceMode mode) {
    AddTorque(rotation() * localTorque, mode);
}

// An off-centre push also turns the body. The mass-independent modes scale by mass, so the centre
// of mass gets exactly the requested change while the spin still depends on the inertia.
void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
    if (!slot_ || isKinematic) return;
    btRigidBody& b = *slot_->body;
    b.activate();
    const btVector3 rel = ToBt(worldPoint) - b.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            b.applyForce(ToBt(force), rel);
            break;
        case ForceMode::Acceleration:
            b.applyForce(ToBt(force * mass), rel);
            break;
        case ForceMode::Impulse:
            b.applyImpulse(ToBt(force), rel);
            break;
        case ForceMode::VelocityChange:
            b.applyImpulse(ToBt(force * mass), rel);
            break;
    }
}

bool Rigidbody::IsSleeping() const { return slot_ && !slot_->body->isActive(); }

// The true argument forces activation, because Bullet's plain activate() leaves static and
// kinematic bodies as they are.
void Rigidbody::WakeUp() {
    if (slot_) slot_->body->activate(true);
}

// Both velocities are cleared first, so that the body does not resume its old motion when
// something wakes it.
void Rigidbody::Sleep() {
    if (slot_ && !isKinematic) {
        slot_->body->setLinearVelocity(btVector3(0, 0, 0));
        slot_->body->setAngularVelocity(btVector3(0, 0, 0));
        slot_->body->setActivationState(ISLAND_SLEEPING);
    }
}

namespace {
// Runs during static initialisation and ties each field name to its member.
const bool registered = RegisterComponent<Rigidbody>("Rigidbody")
                            .Field("mass", &Rigidbody::mass)
                            .Field("drag", &Rigidbody::drag)
                            .Field("angularDrag", &Rigidbody::angularDrag)
                            .Field("useGravity", &Rigidbody::useGravity)
                            .Field("isKinematic", &Rigidbody::isKinematic)
                            .Field("interpolation", &Rigidbody::interpolation)
                            .Field("centerOfMass", &Rigidbody::centerOfMass)
                            .Done();
}  // namespace

}  // namespace engine
