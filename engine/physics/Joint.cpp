/*
 * Turns the joint components into Bullet constraints and reads them back. A component only records
 * what it wants and tells PhysicsWorld, which later calls Build with both bodies and the joint
 * frames and keeps the result in the joint's slot. Until then constraint() is null, so the
 * accessors and the drive code have to cope with having no constraint. Hinge springs are torques
 * applied in BeforeStep ahead of every step, while the configurable drive lives inside the Bullet
 * constraint. The registrations at the end expose the fields by name.
 */
#include "engine/physics/Joint.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BulletSlots.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using physics_detail::JointBuild;
using physics_detail::ToBt;
using physics_detail::ToGlm;

namespace {

// Expects a unit v. It removes from a helper axis the part along v; the helper switches from Y to
// Z once v is within about 26 degrees of Y, where the remainder would get too short to normalise
// well. (1,0,0) gives (0,1,0), and (0,1,0) gives (0,0,1).
glm::vec3 Perpendicular(const glm::vec3& v) {
    const glm::vec3 other = std::abs(v.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    return glm::normalize(other - v * glm::dot(other, v));
}

// A zero or nearly zero axis cannot be normalised without producing NaN or noise, so the fallback
// is returned as it is; it must already be a unit vector.
glm::vec3 SafeAxis(const glm::vec3& a, const glm::vec3& fallback) {
    const float len = glm::length(a);
    return len > 1e-6f ? a / len : fallback;
}

// The three columns must be orthonormal and right-handed, otherwise quat_cast returns something
// that is not their rotation.
glm::quat FromColumns(const glm::vec3& x, const glm::vec3& y, const glm::vec3& z) {
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

// Euler angles as Bullet's 6-DoF constraint reads them (X, then Y, then Z).
btVector3 EulerXYZ(const btMatrix3x3& m) {
    // Rounding can push the sine slightly past 1, where asin returns NaN. A turn of 30 degrees
    // about Y has m[0][2] = 0.5, which gives back 30 degrees for Y and zero for X and Z.
    const float sy = std::clamp(static_cast<float>(m[0][2]), -1.0f, 1.0f);
    return btVector3(std::atan2(-m[1][2], m[2][2]), std::asin(sy), std::atan2(-m[0][1], m[0][0]));
}

}  // namespace

// Defined here because the unique_ptr to JointSlot needs the complete type, which the header only
// forward declares.
Joint::Joint() = default;
Joint::~Joint() = default;

// Stores this object's pose in the connected body's frame, unscaled. With the other body unrotated
// at (10,0,0) and this one at (12,0,0), the position is (2,0,0). A joint without a connected body
// stores nothing, and Sync uses the pose only while connectedBody is still the same body.
void Joint::Awake() {
    Rigidbody* other = connectedBody.get();
    if (!other) return;
    const Transform& self = transform();
    const Transform& base = other->transform();
    const glm::quat inv = glm::inverse(base.rotation());
    authoredRest_ = RestPose{other, inv * (self.position() - base.position()), glm::normalize(inv * self.rotation())};
}

void Joint::OnEnable() {
    physics_ = &PhysicsWorld::Of(world());
    physics_->Add(*this);
}

void Joint::OnDisable() {
    if (physics_) physics_->Remove(*this);
}

// A null body means the world on purpose; worldAnchor_ records that, so that a body destroyed
// later is not mistaken for it. Before the joint is enabled only the fields change, and the first
// Sync acts on them.
void Joint::Connect(Rigidbody* body) {
    connectedBody = body;
    worldAnchor_ = body == nullptr;
    wanted_ = true;
    if (physics_) physics_->Reconnect(*this);
}

// The constraint goes at once, and Sync passes over the joint while wanted_ is false.
void Joint::Disconnect() {
    wanted_ = false;
    if (physics_) physics_->Reconnect(*this);
}

// The slot exists while the joint is enabled, but the constraint only appears in the next Sync, so
// this is still false right after Connect().
bool Joint::isConnected() const { return slot_ && slot_->constraint; }
Rigidbody* Joint::body() const { return GetComponent<Rigidbody>(); }
btTypedConstraint* Joint::constraint() const { return slot_ ? slot_->constraint.get() : nullptr; }

glm::quat Joint::FrameRotation() const {
    const glm::vec3 x = SafeAxis(axis, {1, 0, 0});
    const glm::vec3 y = Perpendicular(x);
    return FromColumns(x, y, glm::cross(x, y));
}

// ------------------------------------------------------------ hinge

glm::quat HingeJoint::FrameRotation() const {
    // Bullet hinges turn about the frame's Z axis.
    const glm::vec3 z = SafeAxis(axis, {1, 0, 0});
    // The order z cross x keeps the frame right-handed. For the default axis, z = (1,0,0), x =
    // (0,1,0) and y = (0,0,1), so x cross y is z again.
    const glm::vec3 x = Perpendicular(z);
    return FromColumns(x, glm::cross(z, x), z);
}

// The limits are read only here, in degrees, and converted. Without useLimits the hinge keeps
// Bullet's default, which is to turn freely.
void HingeJoint::Build(JointBuild& build) {
    auto hinge = std::make_unique<btHingeConstraint>(*build.a, *build.b, build.frameA, build.frameB, false);
    if (useLimits) hinge->setLimit(glm::radians(limits.min), glm::radians(limits.max));
    build.constraint = std::move(hinge);
}

namespace {
// One reading of a hinge, in world space and radians. The body b is Bullet's shared fixed body
// when the joint holds on to the world.
struct HingeState {
    float angle = 0;  // radians, connected side relative to this body
    float rate = 0;
    btVector3 axis;
    btRigidBody* a = nullptr;
    btRigidBody* b = nullptr;
};

// Returns false for a null constraint or one that is no hinge, and then leaves out untouched.
bool ReadHinge(btTypedConstraint* c, HingeState& out) {
    auto* h = dynamic_cast<btHingeConstraint*>(c);
    if (!h) return false;
    out.a = &h->getRigidBodyA();
    out.b = &h->getRigidBodyB();
    const btTransform fa = out.a->getWorldTransform() * h->getAFrame();
    const btTransform fb = out.b->getWorldTransform() * h->getBFrame();
    const btQuaternion rel = fa.getRotation().inverse() * fb.getRotation();
    // The doubled half angle can lie anywhere within a full turn either way, because q and -q are
    // the same rotation. With z = w = -0.7071 it comes to -270 degrees, and the wrap below makes
    // that 90, the same as for z = w = 0.7071.
    out.angle = 2.0f * std::atan2(rel.z(), rel.w());
    if (out.angle > SIMD_PI) out.angle -= SIMD_2_PI;
    if (out.angle < -SIMD_PI) out.angle += SIMD_2_PI;
    out.axis = fa.getBasis().getColumn(2);
    // Positive while b turns ahead of a about the axis, matching the sign of the angle, which the
    // damper relies on.
    out.rate = (out.b->getAngularVelocity() - out.a->getAngularVelocity()).dot(out.axis);
    return true;
}
}  // namespace

// Zero is also the answer while nothing is connected; ask isConnected() to tell the two apart.
float HingeJoint::angle() const {
    HingeState s;
    return ReadHinge(constraint(), s) ? glm::degrees(s.angle) : 0.0f;
}

float HingeJoint::velocity() const {
    HingeState s;
    return ReadHinge(constraint(), s) ? glm::degrees(s.rate) : 0.0f;
}

// A spring of 10 with target 0 and no damper, bent by 90 degrees (1.571 rad), gives a torque of
// -15.7 N·m on b.
void HingeJoint::BeforeStep(float) {
    if (!useSpring) return;
    HingeState s;
    if (!ReadHinge(constraint(), s)) return;
    const float torque = -(spring.spring * (s.angle - glm::radians(spring.targetPosition)) + spring.damper * s.rate);
    s.b->applyTorque(s.axis * torque);
    // The opposite torque on this body keeps the pair from gaining spin out of nothing.
    s.a->applyTorque(-s.axis * torque);
}

// ------------------------------------------------------------ fixed

void FixedJoint::Build(JointBuild& build) {
    build.constraint = std::make_unique<btFixedConstraint>(*build.a, *build.b, build.frameA, build.frameB);
}

// ------------------------------------------------------------ configurable

glm::quat ConfigurableJoint::FrameRotation() const {
    const glm::vec3 x = SafeAxis(axis, {1, 0, 0});
    glm::vec3 y = secondaryAxis - x * glm::dot(secondaryAxis, x);
    // A secondary axis parallel to x leaves nothing after the projection, so any perpendicular
    // will do. With x = (1,0,0), (1,1,0) gives (0,1,0).
    y = glm::length(y) > 1e-6f ? glm::normalize(y) : Perpendicular(x);
    return FromColumns(x, y, glm::cross(x, y));
}

void ConfigurableJoint::Build(JointBuild& build) {
    // The rotation order has to match EulerXYZ, which computes the drive's equilibrium angles.
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(*build.a, *build.b, build.frameA, build.frameB, RO_XYZ);
    auto range = [](ConfigurableJointMotion m, float lo, float hi, btScalar& outLo, btScalar& outHi) {
        if (m == ConfigurableJointMotion::Locked)
            outLo = outHi = 0;
        else if (m == ConfigurableJointMotion::Limited)
            outLo = lo, outHi = hi;
        else
            outLo = 1, outHi = -1;  // lower above upper: free
    };
    // Used first for the linear and then for the angular limits; range() overwrites all three
    // elements each time.
    btVector3 lo, hi;
    const ConfigurableJointMotion linear[3] = {xMotion, yMotion, zMotion};
    for (int i = 0; i < 3; ++i) range(linear[i], -linearLimit, linearLimit, lo[i], hi[i]);
    c->setLinearLowerLimit(lo);
    c->setLinearUpperLimit(hi);
    // X is the one angular axis with separate low and high limits; Y and Z are symmetric.
    range(angularXMotion, glm::radians(lowAngularXLimit), glm::radians(highAngularXLimit), lo[0], hi[0]);
    range(angularYMotion, -glm::radians(angularYLimit), glm::radians(angularYLimit), lo[1], hi[1]);
    range(angularZMotion, -glm::radians(angularZLimit), glm::radians(angularZLimit), lo[2], hi[2]);
    c->setAngularLowerLimit(lo);
    c->setAngularUpperLimit(hi);
    build.constraint = std::move(c);
}

// Without a constraint the target is just stored, and Sync applies it when the joint connects.
void ConfigurableJoint::SetTargetRotation(const glm::quat& q) {
    targetRotation = glm::normalize(q);
    ApplyDrive();
}

// Copies the drive into the live constraint. Call it again after changing angularDrive or
// targetRotation directly, as the constraint keeps its own copy.
void ConfigurableJoint::ApplyDrive() {
    auto* c = dynamic_cast<btGeneric6DofSpring2Constraint*>(constraint());
    if (!c) return;
    // A damper alone is enough to switch the drive on; with both at zero the springs are turned
    // off.
    const bool on = angularDrive.positionSpring > 0 || angularDrive.positionDamper > 0;
    const btVector3 eq = EulerXYZ(btMatrix3x3(ToBt(targetRotation)));
    for (int i = 0; i < 3; ++i) {
        // Bullet numbers the linear axes 0 to 2 and the angular ones 3 to 5.
        c->enableSpring(3 + i, on);
        if (!on) continue;
        c->setStiffness(3 + i, angularDrive.positionSpring);
        c->setDamping(3 + i, angularDrive.positionDamper);
        c->setEquilibriumPoint(3 + i, eq[i]);
    }
    // Sleeping bodies would not follow a new target, so both are woken.
    c->getRigidBodyA().activate();
    c->getRigidBodyB().activate();
}

namespace {
template <class B>
B& JointFields(B& b) {
    // Adds the fields shared by all joints and returns the same builder, so each kind can chain
    // its own after them.
    b.Field("connectedBody", &Joint::connectedBody)
        .Field("anchor", &Joint::anchor)
        .Field("axis", &Joint::axis)
        .Field("enableCollision", &Joint::enableCollision)
        .Field("keepAuthoredRestPose", &Joint::keepAuthoredRestPose);
    return b;
}
// The initialiser of this constant performs the registration during static initialisation; its
// value carries no information.
const bool registered = [] {
    RegisterStruct<JointSpring>("JointSpring")
        .Field("spring", &JointSpring::spring)
        .Field("damper", &JointSpring::damper)
        .Field("targetPosition", &JointSpring::targetPosition);
    RegisterStruct<JointLimits>("JointLimits").Field("min", &JointLimits::min).Field("max", &JointLimits::max);
    RegisterStruct<JointDrive>("JointDrive")
        .Field("positionSpring", &JointDrive::positionSpring)
        .Field("positionDamper", &JointDrive::positionDamper)
        .Field("maximumForce", &JointDrive::maximumForce);
    auto hinge = RegisterComponent<HingeJoint>("HingeJoint");
    JointFields(hinge)
        .Field("useLimits", &HingeJoint::useLimits)
        .Field("limits", &HingeJoint::limits)
        .Field("useSpring", &HingeJoint::useSpring)
        .Field("spring", &HingeJoint::spring);
    auto fixed = RegisterComponent<FixedJoint>("FixedJoint");
    JointFields(fixed);
    auto conf = RegisterComponent<ConfigurableJoint>("ConfigurableJoint");
    JointFields(conf)
        .Field("secondaryAxis", &ConfigurableJoint::secondaryAxis)
        .Field("xMotion", &ConfigurableJoint::xMotion)
        .Field("yMotion", &ConfigurableJoint::yMotion)
        .Field("zMotion", &ConfigurableJoint::zMotion)
        .Field("angularXMotion", &ConfigurableJoint::angularXMotion)
        .Field("angularYMotion", &ConfigurableJoint::angularYMotion)
        .Field("angularZMotion", &ConfigurableJoint::angularZMotion)
        .Field("linearLimit", &ConfigurableJoint::linearLimit)
        .Field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit)
        .Field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit)
        .Field("angularYLimit", &ConfigurableJoint::angularYLimit)
        .Field("angularZLimit", &ConfigurableJoint::angularZLimit)
        .Field("angularDrive", &ConfigurableJoint::angularDrive)
        .Field("targetRotation", &ConfigurableJoint::targetRotation);
    return true;
}();
}  // namespace

}  // namespace engine
