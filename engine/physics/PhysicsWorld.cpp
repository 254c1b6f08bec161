/*
 * Owns the Bullet world and keeps it and the GameObjects in agreement. Components register through
 * Add and Remove and hold their Bullet state in a slot, whose presence means registered;
 * structural work such as attaching colliders and building joints waits for Sync, which runs
 * before a step or a ray query. A fixed step pushes Transform changes into Bullet, applies joint
 * and wheel forces, simulates, writes poses back and delivers contacts last. The lastPos and
 * lastRot of a body tell the world's own writes from moves made by others.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletSlots.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace engine {

using namespace physics_detail;

namespace {

// Below these speeds for two seconds a body sleeps. Bullet's defaults
// (0.8 m/s) would freeze a car crawling into a parking bay.
constexpr float kSleepLinear = 0.08f;
// In radians per second, about 4.6 degrees per second.
constexpr float kSleepAngular = 0.08f;

// Decides which broadphase pairs may exist at all. Bullet asks when two bounding boxes begin to
// overlap and then keeps the pair, so a changed layer or mask takes effect only once the proxy is
// refreshed.
struct LayerFilter : btOverlapFilterCallback {
    // Points at the world's layerMasks_, so edits there are seen without copying.
    const std::uint32_t* masks = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (!a || !b) return true;
        const int tagA = a->getUserIndex3();
        // Tag 0 marks an object without a body; two of those must not count as belonging together.
        if (tagA != 0 && tagA == b->getUserIndex3()) return false;  // a body and its own triggers
        if (a->isStaticObject() && b->isStaticObject()) return false;
        // One row is read for the pair, so the masks have to stay symmetric. With bit 5 of
        // masks[3] cleared, layers 3 and 5 do not meet.
        const int la = a->getUserIndex() & 31, lb = b->getUserIndex() & 31;
        return (masks[la] >> lb) & 1u;
    }
};

// Position and rotation only; scale is baked into the shapes.
btTransform ObjectPose(const GameObject& g) {
    const Transform& t = g.transform();
    return MakeTransform(t.position(), t.rotation());
}

// Bullet places a body at its centre of mass, and this undoes the offset. With centerOfMass
// (0,-0.5,0) and a Bullet body at height 1.5, the unrotated object is at 2.
btTransform BodyObjectPose(const Rigidbody& rb) {
    return rb.slot()->body->getWorldTransform() * rb.slot()->comOffset.inverse();
}

// Searches the object itself first and then its parents. Bodies that are not simulated or are
// being destroyed are passed over, so their colliders fall to the next body up or become static.
Rigidbody* NearestBody(const GameObject& g) {
    for (const Transform* t = &g.transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->simulated() && !rb->isDestroying()) return rb;
    return nullptr;
}

// Number of parents, 0 for a root.
int Depth(const GameObject& g) {
    int d = 0;
    for (const Transform* t = g.transform().parent(); t; t = t->parent()) ++d;
    return d;
}

// Both q and -q stand for the same rotation, so w may be close to 1 or to -1.
bool NearlyIdentity(const btQuaternion& q) { return std::abs(std::abs(q.w()) - 1.0f) < 1e-6f; }

// Filters and collects the hits of one ray, either just the nearest or all of them. Hits are
// stored with world-space normals and turned into colliders by the caller.
class RayCallback : public btCollisionWorld::RayResultCallback {
public:
    RayCallback(std::uint32_t mask, QueryTriggerInteraction triggers, int ignoreTag, bool all)
        : mask_(mask), triggers_(triggers), ignoreTag_(ignoreTag), all_(all) {
        // The default sub-simplex cast is centimetres off on large boxes (a ground slab).
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // The kind in user index 2 says what the user pointer is, so it must be checked before
        // either cast below. For a body the layer is that of the Rigidbody's object, even if the
        // collider hit sits on a child with another layer.
        if (!o || o->getUserIndex2() == 0) return false;
        // The object's layer as it is now: a layer changed since the last step counts.
        const int layer = o->getUserIndex2() == kBodyObject
                              ? static_cast<const Rigidbody*>(o->getUserPointer())->gameObject().layer()
                              : static_cast<const Collider*>(o->getUserPointer())->gameObject().layer();
        if (!((mask_ >> (layer & 31)) & 1u)) return false;
        if (ignoreTag_ != 0 && o->getUserIndex3() == ignoreTag_) return false;
        // Triggers are the objects that carry the no-response flag.
        if ((o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) &&
            triggers_ == QueryTriggerInteraction::Ignore)
            return false;
        return true;
    }

    // The returned fraction is how far Bullet still searches. Collecting all hits leaves it
    // unchanged, so a near hit does not hide those behind it; otherwise each accepted hit shortens
    // the ray.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Hit h;
        h.object = r.m_collisionObject;
        h.fraction = r.m_hitFraction;
        h.normal =
            normalInWorldSpace ? r.m_hitNormalLocal : h.object->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // For a compound shape Bullet reports the child's index in this field; a plain shape
        // brings no shape info and gets -1.
        h.child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        if (all_) {
            hits.push_back(h);
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        // Replaces the earlier, farther hit, so the list holds one entry at most in this mode.
        hits.assign(1, h);
        return r.m_hitFraction;
    }

    // The fraction runs from 0 at the ray's start to 1 at its end.
    struct Hit {
        const btCollisionObject* object = nullptr;
        btScalar fraction = 1;
        btVector3 normal;
        int child = -1;
    };
    std::vector<Hit> hits;

private:
    std::uint32_t mask_;
    QueryTriggerInteraction triggers_;
    int ignoreTag_;
    bool all_;
};

// Walks the broadphase along a ray like btCollisionWorld::rayTest, but meets
// boxes with an exact slab test: Bullet's convex ray casts are either
// centimetres off on large boxes (sub-simplex) or costly (GJK), and wheel
// rays hit box-shaped ground every physics step. Other shapes, and rays that
// start inside a box, take Bullet's GJK path.
class BoxExactRay : public btBroadphaseRayCallback {
public:
    // Fills in the fields the broadphase tree reads for its box tests. The two ends must differ,
    // or the direction cannot be normalised. From the origin to (0,-10,0), the inverse Y is -1,
    // its sign 1 and the length 10.
    BoxExactRay(const btVector3& from, const btVector3& to, RayCallback& cb) : from_(from), to_(to), cb_(cb) {
        fromT_.setIdentity();
        fromT_.setOrigin(from);
        toT_.setIdentity();
        toT_.setOrigin(to);
        btVector3 dir = to - from;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            // A zero component would divide by zero; a huge inverse stands for a ray parallel to
            // that axis.
            m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[static_cast<unsigned>(i)] = m_rayDirectionInverse[i] < 0 ? 1u : 0u;
        }
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        // No hit can be nearer than fraction 0, so the remaining shape tests are skipped.
        if (cb_.m_closestHitFraction == btScalar(0)) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!cb_.needsCollision(object->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        // Applies only when the object's whole shape is a box. A box within a compound goes
        // through Bullet, which also reports the child index.
        if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE || !BoxHit(*object, *static_cast<const btBoxShape*>(shape)))
            btCollisionWorld::rayTestSingle(fromT_, toT_, object, shape, object->getWorldTransform(), cb_);
        return true;
    }

private:
    // True when the box was handled here (hit or miss); false: let Bullet decide.
    bool BoxHit(const btCollisionObject& object, const btBoxShape& box) {
        // In the box's own space its faces are axis-aligned. The transform is rigid, so fractions
        // along the ray stay the same as in the world.
        const btTransform inv = object.getWorldTransform().inverse();
        const btVector3 a = inv * from_, b = inv * to_, d = b - a;
        const btVector3 h = box.getHalfExtentsWithMargin();
        // The part of the ray inside all slabs so far, as fractions. It starts as the whole ray
        // and shrinks with each axis.
        btScalar enter = 0, exit = 1;
        int axis = -1;
        btScalar sign = 0;
        for (int i = 0; i < 3; ++i) {
            // A ray parallel to this slab would divide by zero; if it runs between the two faces,
            // the axis sets no limit.
            if (std::abs(d[i]) < btScalar(1e-12)) {
                if (a[i] < -h[i] || a[i] > h[i]) return true;  // parallel and outside: a miss
                continue;
            }
            // For h = 1 and a ray from 5 to -5, t1 = 0.6 and t2 = 0.4. They are swapped, so the
            // ray enters at 0.4, where the coordinate is 1, with the normal along +axis.
            btScalar t1 = (-h[i] - a[i]) / d[i], t2 = (h[i] - a[i]) / d[i];
            btScalar s = -1;  // entering through the -h face
            if (t1 > t2) std::swap(t1, t2), s = 1;
            if (t1 > enter) enter = t1, axis = i, sign = s;
            exit = std::min(exit, t2);
            // This also catches a box behind the start: its exit is below 0 while enter never goes
            // under 0.
            if (enter > exit) return true;  // a miss
        }
        // No face was crossed at a positive fraction, so the start lies in or on the box.
        if (axis < 0) return false;  // starts inside the box
        // Something nearer was already found, so the box counts as handled without a new hit.
        if (enter >= cb_.m_closestHitFraction) return true;
        btVector3 normal(0, 0, 0);
        normal[axis] = sign;
        btCollisionWorld::LocalRayResult result(&object, nullptr, normal, enter);
        // The normal is in box space; passing false makes the callback rotate it into the world.
        cb_.addSingleResult(result, false);
        return true;
    }

    btVector3 from_, to_;
    btTransform fromT_, toT_;
    RayCallback& cb_;
};

}  // namespace

// Maps a Bullet object back to a component. The child index works as a list index because
// RebuildBodyShape adds the compound's children in the order of the slot's list.
Collider* physics_detail::ColliderOf(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex2() == kColliderObject) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex2() != kBodyObject) return nullptr;
    auto* body = static_cast<Rigidbody*>(o->getUserPointer());
    const auto& list = body->slot()->colliders;
    if (list.empty()) return nullptr;
    // A direct body has one collider and no compound, so an index means nothing there. An index
    // outside the list falls back to the first collider.
    if (body->slot()->direct || childIndex < 0 || childIndex >= static_cast<int>(list.size())) return list.front();
    return list[static_cast<size_t>(childIndex)];
}

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->gameObject().transform() : nullptr; }

namespace {

// Bullet's default pools hold 4096 manifolds and 4096 collision algorithms, set up (and cleared)
// with every world: megabytes and milliseconds for levels that touch a few dozen pairs. Past the
// pools Bullet allocates from the heap, so a crowded world still works.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

}  // namespace

// Member order matters: dynamics is built from the dispatcher, broadphase, solver and
// configuration, so it must be declared after them and is destroyed before them.
struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{PoolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    LayerFilter filter;
    // These lists do not own the components; each one leaves through Remove before its slot is
    // freed.
    std::vector<Rigidbody*> bodies;  // registration order, everywhere below
    std::vector<Collider*> colliders;
    std::vector<Joint*> joints;
    std::vector<WheelCollider*> wheels;
    std::vector<Rigidbody*> writeOrder;  // parents before children
    bool writeOrderDirty = true;
    ContactTracker contacts;
    // One counter serves bodies, colliders and wheels.
    std::size_t nextOrder = 1;
    // Starts at 1 because tag 0 means no body, both in the pair filter and in ray queries.
    int nextTag = 1;
    // Limits the mesh warning to one per world.
    bool warnedMeshOnBody = false;

    // Brings mass, inertia, flags and gravity in line with the component. It must run after the
    // shape is set, since inertia comes from it, and again after anything that resets these in
    // Bullet. A dynamic body is woken as a side effect.
    void ApplyMass(Rigidbody& rb) {
        btRigidBody& b = *rb.slot()->body;
        const btVector3 zero(0, 0, 0);
        if (rb.isKinematic) {
            b.setMassProps(0, zero);
            // Bullet marks zero-mass bodies static; ours stay kinematic so
            // static triggers still see them and Bullet derives their velocity.
            b.setCollisionFlags((b.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
            b.setLinearVelocity(zero);
            b.setAngularVelocity(zero);
            b.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            btVector3 inertia(0, 0, 0);
            const btCollisionShape* shape = b.getCollisionShape();
            // Without colliders there is no shape to take inertia from. A tenth of the mass per
            // axis still lets the body turn: a mass of 10 gives 1 on each axis.
            const bool hollow =
                !shape || shape->getShapeType() == EMPTY_SHAPE_PROXYTYPE ||
                (shape->isCompound() && static_cast<const btCompoundShape*>(shape)->getNumChildShapes() == 0);
            if (hollow)
                inertia.setValue(rb.mass * 0.1f, rb.mass * 0.1f, rb.mass * 0.1f);
            else
                shape->calculateLocalInertia(rb.mass, inertia);
            b.setMassProps(rb.mass, inertia);
            // The world-space tensor is derived from the local inertia just set and would
            // otherwise be stale.
            b.updateInertiaTensor();
            // A body that was kinematic is still barred from sleeping, and Bullet's normal state
            // change does not lift that, so it is forced.
            if (b.getActivationState() == DISABLE_DEACTIVATION) b.forceActivationState(ACTIVE_TAG);
            b.activate(true);
        }
        // Gravity comes after the mass because Bullet stores it as a force, mass times
        // acceleration. The flag keeps the world from handing its own gravity to a body that opted
        // out.
        if (rb.useGravity) {
            b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            b.setGravity(dynamics.getGravity());
        } else {
            b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            b.setGravity(zero);
        }
    }

    // Gives the body a shape made of its present colliders and moves its centre of mass without
    // moving the object. With the object unrotated at height 2, changing the centre from 0 to -0.5
    // moves the Bullet body to 1.5.
    void RebuildBodyShape(Rigidbody& rb) {
        BodySlot& s = *rb.slot();
        btRigidBody& b = *s.body;
        // Taken with the old offset, so it must be read before comOffset changes.
        const btTransform objectPose = b.getWorldTransform() * s.comOffset.inverse();
        s.comOffset = btTransform(btQuaternion::getIdentity(), ToBt(rb.centerOfMass));
        // Kept alive to the end of the function, so the body does not point at a freed shape
        // before the new one is set.
        std::unique_ptr<btCompoundShape> old = std::move(s.compound);
        btCollisionShape* shape = s.empty.get();
        s.direct = false;
        // A lone unrotated collider whose centre matches the centre of mass to within a micrometre
        // (1e-12 squared) needs no compound. It also lets a box take the exact ray test.
        if (s.colliders.size() == 1 && NearlyIdentity(s.colliders[0]->slot()->relative.getRotation()) &&
            (s.colliders[0]->slot()->relative.getOrigin() - s.comOffset.getOrigin()).length2() < 1e-12f) {
            s.direct = true;
            shape = s.colliders[0]->slot()->build.shape.get();
        } else if (!s.colliders.empty()) {
            // Bullet's tree over the children is requested only above eight of them.
            s.compound =
                std::make_unique<btCompoundShape>(s.colliders.size() > 8, static_cast<int>(s.colliders.size()));
            // Children are placed relative to the centre of mass, the origin of the Bullet body.
            for (Collider* c : s.colliders)
                s.compound->addChildShape(s.comOffset.inverse() * c->slot()->relative, c->slot()->build.shape.get());
            shape = s.compound.get();
        }
        b.setCollisionShape(shape);
        // Bullet has one friction and one bounciness per body here, so the first collider decides
        // for all of them.
        b.setFriction(s.colliders.empty() ? 0.6f : s.colliders[0]->friction);
        b.setRestitution(s.colliders.empty() ? 0.0f : s.colliders[0]->bounciness);
        b.setWorldTransform(objectPose * s.comOffset);
        // Both poses are set alike so that the shift of the centre is not taken for motion.
        b.setInterpolationWorldTransform(b.getWorldTransform());
        ApplyMass(rb);
        // Existing pairs hold collision data made for the old shape, so they are dropped and found
        // again. The handle is null while the body is not in the world.
        if (b.getBroadphaseHandle()) {
            broadphase.getOverlappingPairCache()->cleanProxyFromPairs(b.getBroadphaseHandle(), &dispatcher);
            dynamics.updateSingleAabb(&b);
        }
        s.shapeDirty = false;
    }

    // Gives a collider a Bullet object of its own: triggers, and solid colliders that belong to no
    // body. The collider's shape must be built already, as the object only points to it.
    void AddOwnObject(Collider& c, const btTransform& world) {
        ColliderSlot& s = *c.slot();
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(s.build.shape.get());
        obj->setWorldTransform(world);
        int flags = 0;
        if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        // A trigger on a body follows it as a kinematic object that stays awake; without an owner
        // the object is static and asleep.
        if (s.owner) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            obj->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            flags |= btCollisionObject::CF_STATIC_OBJECT;
            obj->forceActivationState(ISLAND_SLEEPING);
        }
        obj->setCollisionFlags(flags);
        obj->setFriction(c.friction);
        obj->setRestitution(c.bounciness);
        obj->setUserPointer(&c);
        obj->setUserIndex(s.layer);
        obj->setUserIndex2(kColliderObject);
        // Sharing the body's tag keeps the trigger from meeting its own body and lets rays ignore
        // both together.
        obj->setUserIndex3(s.owner ? s.owner->slot()->tag : 0);
        // Bullet's group and mask are left wide open, since LayerFilter makes the decision.
        dynamics.addCollisionObject(obj.get(), 1, -1);
        s.lastWorld = world;
        s.lastPoseVersion = 0;
        s.object = std::move(obj);
    }

    // Takes the collider out of wherever it is; rebuilds the body it left when asked.
    Rigidbody* Detach(Collider& c, bool rebuild) {
        // A collider is either an object of its own or an entry in its body's list. When rebuild
        // is false, the caller has to rebuild the returned body before the collider's shape is
        // freed, because the body's shape may still refer to it.
        ColliderSlot& s = *c.slot();
        Rigidbody* left = nullptr;
        if (s.object) {
            dynamics.removeCollisionObject(s.object.get());
            s.object.reset();
        } else if (s.owner && s.assigned) {
            auto& list = s.owner->slot()->colliders;
            list.erase(std::remove(list.begin(), list.end(), &c), list.end());
            left = s.owner;
            if (rebuild) RebuildBodyShape(*left);
        }
        s.owner = nullptr;
        s.assigned = false;
        return left;
    }

    void TearDown(Joint& j);
};

// All layers collide at first. The filter is pointed at this object's mask array and Bullet at the
// filter, so both must stay where they are.
PhysicsWorld::PhysicsWorld(World& world) : world_(&world), impl_(std::make_unique<Impl>()) {
    std::fill(std::begin(layerMasks_), std::end(layerMasks_), kAllLayers);
    impl_->filter.masks = layerMasks_;
    impl_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&impl_->filter);
    impl_->dynamics.setGravity(btVector3(0, -9.81f, 0));
}

PhysicsWorld::~PhysicsWorld() {
    // Normally every component has left (the world destroys objects before
    // systems); anything still here is detached so it never points at us.
    Impl& m = *impl_;
    // Joints go first: taking a constraint down wakes its bodies, which needs their slots. Bodies
    // go last.
    for (Joint* j : m.joints) {
        m.TearDown(*j);
        j->slot_.reset();
        j->physics_ = nullptr;
    }
    for (WheelCollider* w : m.wheels) {
        w->slot_.reset();
        w->physics_ = nullptr;
    }
    for (Collider* c : m.colliders) {
        if (c->slot_->object) m.dynamics.removeCollisionObject(c->slot_->object.get());
        c->slot_.reset();
        c->physics_ = nullptr;
    }
    for (Rigidbody* b : m.bodies) {
        m.dynamics.removeRigidBody(b->slot_->body.get());
        b->slot_.reset();
        b->physics_ = nullptr;
    }
}

glm::vec3 PhysicsWorld::gravity() const { return ToGlm(impl_->dynamics.getGravity()); }

// ApplyMass passes the new value to each body, including sleeping ones, and wakes the dynamic
// ones.
void PhysicsWorld::SetGravity(const glm::vec3& g) {
    impl_->dynamics.setGravity(ToBt(g));
    for (Rigidbody* rb : impl_->bodies) impl_->ApplyMass(*rb);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) {
        Log::Warning("IgnoreLayerCollision: layers must be 0..31 (got {} and {})", a, b);
        return;
    }
    // Both rows are changed to keep the table symmetric. For layers 3 and 5, bit 5 of row 3 and
    // bit 3 of row 5 change together.
    const std::uint32_t bitA = 1u << a, bitB = 1u << b;
    if (ignore) {
        layerMasks_[a] &= ~bitB;
        layerMasks_[b] &= ~bitA;
    } else {
        layerMasks_[a] |= bitB;
        layerMasks_[b] |= bitA;
    }
    // Pairs that already overlap keep their old answer until the next Sync refreshes the proxies.
    filtersDirty_ = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
    return !((layerMasks_[a] >> b) & 1u);
}

std::uint32_t PhysicsWorld::LayerCollisionMask(int layer) const {
    return layer >= 0 && layer < kLayerCount ? layerMasks_[layer] : 0;
}

int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }
int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->colliders.size()); }
float PhysicsWorld::fixedDeltaTime() const { return world_->time().fixedDeltaTime; }

// ------------------------------------------------------------ registration

void PhysicsWorld::Add(Rigidbody& rb) {
    // An existing slot means the body is registered already, so a second call does nothing.
    if (rb.slot_) return;
    Impl& m = *impl_;
    auto slot = std::make_unique<BodySlot>();
    slot->order = m.nextOrder++;
    slot->tag = m.nextTag++;
    slot->layer = rb.gameObject().layer() & 31;
    slot->depth = Depth(rb.gameObject());
    slot->comOffset = btTransform(btQuaternion::getIdentity(), ToBt(rb.centerOfMass));
    const Transform& t = rb.transform();
    // All three pose pairs start equal, so the first step sees no outside move and interpolation
    // has nothing to blend.
    slot->lastPos = slot->prevPos = slot->currPos = t.position();
    slot->lastRot = slot->prevRot = slot->currRot = t.rotation();
    slot->empty = std::make_unique<btEmptyShape>();
    // There is no motion state, as PullPoses reads the body directly. The inertia is a placeholder
    // for ApplyMass, and the empty shape serves until Sync attaches colliders.
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass, nullptr, slot->empty.get(), btVector3(1, 1, 1));
    slot->body = std::make_unique<btRigidBody>(info);
    btRigidBody& b = *slot->body;
    b.setWorldTransform(MakeTransform(slot->lastPos, slot->lastRot) * slot->comOffset);
    b.setInterpolationWorldTransform(b.getWorldTransform());
    b.setUserPointer(&rb);
    b.setUserIndex(slot->layer);
    b.setUserIndex2(kBodyObject);
    b.setUserIndex3(slot->tag);
    b.setSleepingThresholds(kSleepLinear, kSleepAngular);
    b.setDamping(0, 0);
    rb.slot_ = std::move(slot);
    // The kinematic flag has to be set before the body enters the world, since Bullet sorts and
    // treats it by its flags on entry.
    m.ApplyMass(rb);
    if (!rb.isKinematic) {
        // Velocities assigned before the Bullet body existed were held back and take effect now.
        b.setLinearVelocity(ToBt(rb.pendingVelocity_));
        b.setAngularVelocity(ToBt(rb.pendingAngularVelocity_));
    }
    rb.pendingVelocity_ = rb.pendingAngularVelocity_ = glm::vec3(0.0f);
    m.dynamics.addRigidBody(&b, 1, -1);
    m.ApplyMass(rb);  // adding resets gravity
    m.bodies.push_back(&rb);
    m.writeOrderDirty = true;
    dirty_ = true;
}

// Whatever refers to the body lets go before its slot is freed. Colliders are only marked
// unassigned, so the next Sync finds them another body or makes them static.
void PhysicsWorld::Remove(Rigidbody& rb) {
    if (!rb.slot_) return;
    Impl& m = *impl_;
    // The joint frames stay valid, so if the body is registered again the joint returns with the
    // same rest pose.
    for (Joint* j : m.joints)
        if (j->slot_->a == &rb || j->slot_->b == &rb) m.TearDown(*j);
    for (WheelCollider* w : m.wheels)
        if (w->slot_->owner == &rb) w->slot_->owner = nullptr;
    for (Collider* c : m.colliders) {
        ColliderSlot& s = *c->slot_;
        if (s.owner != &rb) continue;
        // Triggers have their own Bullet object to remove; solid colliders vanish with the body's
        // shape and list.
        if (s.object) m.Detach(*c, false);
        s.owner = nullptr;
        s.assigned = false;
    }
    m.dynamics.removeRigidBody(rb.slot_->body.get());
    // Contact pairs remember Bullet objects by address, and one of those is about to be freed.
    m.contacts.InvalidateCarriers();
    rb.pendingVelocity_ = rb.pendingAngularVelocity_ = glm::vec3(0.0f);
    m.bodies.erase(std::remove(m.bodies.begin(), m.bodies.end(), &rb), m.bodies.end());
    m.writeOrderDirty = true;
    rb.slot_.reset();
    dirty_ = true;
}

// Only registers the collider. Its shape and place are worked out in the next Sync, when its
// parents and scale are known.
void PhysicsWorld::Add(Collider& c) {
    if (c.slot_) return;
    auto slot = std::make_unique<ColliderSlot>();
    slot->order = impl_->nextOrder++;
    c.slot_ = std::move(slot);
    impl_->colliders.push_back(&c);
    dirty_ = true;
}

void PhysicsWorld::Remove(Collider& c) {
    if (!c.slot_) return;
    Impl& m = *impl_;
    // Runs first because exit callbacks need the collider intact. They are free to change the
    // world, hence the second look at the slot.
    m.contacts.RemoveCollider(c);
    if (!c.slot_) return;  // a callback removed it already
    // The body is rebuilt now, since its shape refers to the collider's, which goes with the slot
    // below.
    m.Detach(c, true);
    m.contacts.InvalidateCarriers();
    m.colliders.erase(std::remove(m.colliders.begin(), m.colliders.end(), &c), m.colliders.end());
    c.slot_.reset();
    dirty_ = true;
}

void PhysicsWorld::Add(Joint& j) {
    if (j.slot_) return;
    j.slot_ = std::make_unique<JointSlot>();
    // Remembers whether the world was meant, so that a connected body lost later leaves the joint
    // open instead of pinned to the world.
    if (!j.slot_->framesValid) j.worldAnchor_ = !j.connectedBody;
    impl_->joints.push_back(&j);
    dirty_ = true;
}

void PhysicsWorld::Remove(Joint& j) {
    if (!j.slot_) return;
    impl_->TearDown(j);
    impl_->joints.erase(std::remove(impl_->joints.begin(), impl_->joints.end(), &j), impl_->joints.end());
    j.slot_.reset();
}

// Takes the constraint down now and leaves the new one to Sync. Dropping the frames makes that
// Sync measure a new rest pose.
void PhysicsWorld::Reconnect(Joint& j) {
    if (!j.slot_) return;
    impl_->TearDown(j);
    j.slot_->framesValid = false;
    dirty_ = true;
}

void PhysicsWorld::Add(WheelCollider& w) {
    if (w.slot_) return;
    w.slot_ = std::make_unique<WheelSlot>();
    w.slot_->order = impl_->nextOrder++;
    impl_->wheels.push_back(&w);
    dirty_ = true;
}

void PhysicsWorld::Remove(WheelCollider& w) {
    if (!w.slot_) return;
    impl_->wheels.erase(std::remove(impl_->wheels.begin(), impl_->wheels.end(), &w), impl_->wheels.end());
    w.slot_.reset();
}

void PhysicsWorld::OnKinematicChanged(Rigidbody& rb) {
    impl_->ApplyMass(rb);
    // A move requested under the old mode must not run later.
    rb.slot_->hasMovePos = rb.slot_->hasMoveRot = false;
}

void PhysicsWorld::OnMassChanged(Rigidbody& rb) { impl_->ApplyMass(rb); }

// Puts the Bullet body where the Transform is, without travel in between and without touching its
// velocity. Resetting all the stored poses keeps interpolation from sweeping across the jump.
void PhysicsWorld::TeleportFromTransform(Rigidbody& rb) {
    BodySlot& s = *rb.slot_;
    const Transform& t = rb.transform();
    s.lastPos = s.prevPos = s.currPos = t.position();
    s.lastRot = s.prevRot = s.currRot = t.rotation();
    btRigidBody& b = *s.body;
    b.setWorldTransform(MakeTransform(s.lastPos, s.lastRot) * s.comOffset);
    // With equal poses Bullet derives no velocity from the jump.
    b.setInterpolationWorldTransform(b.getWorldTransform());
    if (b.getBroadphaseHandle()) impl_->dynamics.updateSingleAabb(&b);
    if (!rb.isKinematic) b.activate(true);
}

// ------------------------------------------------------------ joints

void PhysicsWorld::Impl::TearDown(Joint& j) {
    // Also used on joints with no constraint, where it only clears the body pointers.
    JointSlot& s = *j.slot_;
    if (s.constraint) {
        dynamics.removeConstraint(s.constraint.get());
        s.constraint.reset();
        // A sleeping body that hung from the joint would otherwise stay in mid-air.
        if (s.a && s.a->slot()) s.a->slot()->body->activate(true);
        if (s.b && s.b->slot()) s.b->slot()->body->activate(true);
    }
    s.a = s.b = nullptr;
}

// ------------------------------------------------------------ structure

void PhysicsWorld::Sync() {
    if (filtersDirty_) RefreshFilters();
    if (!dirty_) return;
    // Cleared before the work starts, so a change flagged while it runs is kept for the next call.
    dirty_ = false;
    impl_->contacts.InvalidateCarriers();
    // Poses relative to a body are measured from where its object is now.
    for (Rigidbody* rb : impl_->bodies) {
        const BodySlot& s = *rb->slot_;
        const Transform& t = rb->transform();
        if (t.position() != s.lastPos || t.rotation() != s.lastRot) TeleportFromTransform(*rb);
    }
    // Colliders come before joints, since rebuilding a body can change the centre-of-mass offset
    // used in the joint frames.
    ResolveColliders();
    Impl& m = *impl_;
    for (Joint* j : m.joints) {
        JointSlot& s = *j->slot_;
        // Joints skipped here or below stay registered and are tried again in the next Sync that
        // finds the structure dirty.
        if (s.constraint || !j->wanted_) continue;
        Rigidbody* a = j->gameObject().GetComponent<Rigidbody>();
        if (!a || !a->simulated()) continue;
        Rigidbody* b = j->connectedBody.get();
        if (b && (!b->simulated() || b == a)) continue;
        if (!b && !j->worldAnchor_) continue;  // its body has gone: stays apart until connected again
        // Frames are kept relative to the objects, not the centres of mass, and reused until
        // Reconnect discards them.
        if (!s.framesValid) {
            const glm::quat frameRot = j->FrameRotation();
            s.frameA = MakeTransform(j->anchor, frameRot);
            const btTransform worldFrame = BodyObjectPose(*a) * s.frameA;
            const auto& rest = j->authoredRest_;
            // The authored pose counts only for the body it was measured against. With a stored
            // position of (2,0,0), no rotation and a zero anchor, frameB sits at (2,0,0) even if
            // the bodies have since moved apart. Otherwise frameB is placed where frameA is now,
            // so nothing moves.
            if (b && j->keepAuthoredRestPose && rest && b == rest->base.get())
                s.frameB = MakeTransform(rest->position, rest->rotation) * s.frameA;
            else
                s.frameB = b ? BodyObjectPose(*b).inverse() * worldFrame : worldFrame;
            s.framesValid = true;
        }
        JointBuild build;
        build.a = a->slot()->body.get();
        // For the world, Bullet's fixed body sits at the origin, so world coordinates serve as its
        // frame.
        build.b = b ? b->slot()->body.get() : &btTypedConstraint::getFixedBody();
        build.frameA = a->slot()->comOffset.inverse() * s.frameA;
        build.frameB = b ? b->slot()->comOffset.inverse() * s.frameB : s.frameB;
        j->Build(build);
        if (!build.constraint) continue;
        s.constraint = std::move(build.constraint);
        s.a = a;
        s.b = b;
        // Bullet's flag means that collisions are disabled, hence the negation.
        m.dynamics.addConstraint(s.constraint.get(), !j->enableCollision);
        // Must follow the move into the slot, because ApplyDrive finds the constraint there.
        if (auto* configurable = dynamic_cast<ConfigurableJoint*>(j)) configurable->ApplyDrive();
        build.a->activate(true);
        if (b) build.b->activate(true);
    }
}

// Works in passes: detach the colliders that change place, rebuild the bodies they left, attach
// them to their new owners, rebuild those, then mount the wheels. Separate passes keep a body from
// using a shape that is being replaced.
void PhysicsWorld::ResolveColliders() {
    Impl& m = *impl_;
    std::vector<Rigidbody*> touched;
    std::vector<Collider*> moving;
    // Runs parallel to m.colliders and saves the second pass another search up the parents.
    std::vector<Rigidbody*> owners(m.colliders.size());
    // First take every collider that changes place out of where it was.
    for (size_t i = 0; i < m.colliders.size(); ++i) {
        Collider* c = m.colliders[i];
        ColliderSlot& s = *c->slot_;
        Rigidbody* want = NearestBody(c->gameObject());
        if (want && c->staticOnly()) {
            if (!m.warnedMeshOnBody)
                Log::Warning("'{}': a mesh collider cannot move with a body; it stays static geometry",
                             c->gameObject().name());
            m.warnedMeshOnBody = true;
            want = nullptr;
        }
        owners[i] = want;
        // Same owner and same shape: the collider stays as it is.
        if (s.assigned && s.owner == want && !s.shapeDirty) continue;
        if (Rigidbody* left = m.Detach(*c, false)) touched.push_back(left);
        moving.push_back(c);
    }
    // Must happen before shapes are built anew below, as these bodies may still refer to the old
    // ones.
    for (Rigidbody* rb : touched) m.RebuildBodyShape(*rb);
    touched.clear();
    for (size_t i = 0; i < m.colliders.size(); ++i) {
        Collider* c = m.colliders[i];
        if (std::find(moving.begin(), moving.end(), c) == moving.end()) continue;
        ColliderSlot& s = *c->slot_;
        Rigidbody* want = owners[i];
        const glm::vec3 scale = c->transform().lossyScale();
        // A collider that only changes owner keeps its shape. A new shape has the object's scale
        // built in.
        if (s.shapeDirty || !s.build.shape) {
            s.build = ShapeBuild{};
            c->BuildShape(s.build, scale);
            s.shapeDirty = false;
        }
        // The offset is scaled here because the poses carry no scale: a centre of (0,1,0) under
        // scale 2 becomes (0,2,0).
        s.centerOffset = btTransform(btQuaternion::getIdentity(), ToBt(c->center * scale));
        const btTransform world = ObjectPose(c->gameObject()) * s.centerOffset;
        s.owner = want;
        s.assigned = true;
        s.layer = c->gameObject().layer() & 31;
        if (want) s.relative = BodyObjectPose(*want).inverse() * world;
        // A trigger keeps its own object even under a body, as a body's shape cannot be part solid
        // and part trigger.
        if (c->isTrigger || !want) {
            m.AddOwnObject(*c, want ? BodyObjectPose(*want) * s.relative : world);
        } else {
            want->slot()->colliders.push_back(c);
            touched.push_back(want);
        }
    }
    // unique removes only neighbours, so equal bodies are brought together first.
    std::sort(touched.begin(), touched.end(),
              [](Rigidbody* x, Rigidbody* y) { return x->slot()->order < y->slot()->order; });
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    // Also picks up bodies flagged for a new shape without any change of colliders, and goes in
    // registration order.
    for (Rigidbody* rb : m.bodies)
        if (rb->slot()->shapeDirty || std::find(touched.begin(), touched.end(), rb) != touched.end())
            m.RebuildBodyShape(*rb);
    for (WheelCollider* w : m.wheels) {
        WheelSlot& s = *w->slot_;
        // A wheel with no body above it keeps a null owner, and UpdateWheels passes it over.
        s.owner = NearestBody(w->gameObject());
        if (!s.owner) continue;
        const btTransform mount =
            ObjectPose(w->gameObject()) *
            btTransform(btQuaternion::getIdentity(), ToBt(w->center * w->transform().lossyScale()));
        s.relative = BodyObjectPose(*s.owner).inverse() * mount;
    }
}

void PhysicsWorld::RefreshFilters() {
    filtersDirty_ = false;
    btCollisionObjectArray& objects = impl_->dynamics.getCollisionObjectArray();
    // Refreshing recreates the proxy, which drops its pairs and makes Bullet ask the filter again.
    for (int i = 0; i < objects.size(); ++i) impl_->dynamics.refreshBroadphaseProxy(objects[i]);
}

// ------------------------------------------------------------ stepping

void PhysicsWorld::PushPoses(float dt) {
    // Carries changes made since the last step into Bullet. Bodies come first, because the
    // triggers further down take their pose from them.
    Impl& m = *impl_;
    for (Rigidbody* rb : m.bodies) {
        BodySlot& s = *rb->slot_;
        btRigidBody& b = *s.body;
        const int layer = rb->gameObject().layer() & 31;
        if (layer != s.layer) {
            s.layer = layer;
            b.setUserIndex(layer);
            m.dynamics.refreshBroadphaseProxy(&b);
        }
        const Transform& t = rb->transform();
        const glm::vec3 p = t.position();
        const glm::quat q = t.rotation();
        // An exact comparison works because the stored pose was read back from the Transform
        // itself.
        if (p != s.lastPos || q != s.lastRot) TeleportFromTransform(*rb);
        if (rb->isKinematic) {
            const btTransform from = b.getWorldTransform();
            // Marks where the move begins; Bullet gets the kinematic velocity from the difference
            // to the world pose.
            b.setInterpolationWorldTransform(from);
            if (s.hasMovePos || s.hasMoveRot) {
                const btTransform obj = from * s.comOffset.inverse();
                // If only one of position and rotation was requested, the other keeps its present
                // value.
                const glm::vec3 tp = s.hasMovePos ? s.movePos : ToGlm(obj.getOrigin());
                const glm::quat tq = s.hasMoveRot ? s.moveRot : ToGlm(obj.getRotation());
                b.setWorldTransform(MakeTransform(tp, tq) * s.comOffset);
                s.hasMovePos = s.hasMoveRot = false;
                s.movedKinematic = true;
            }
        } else if (b.isActive()) {
            // Dividing cannot reverse the motion, however large the drag. With drag 1 and a step
            // of 0.02 s the speed is multiplied by 0.98. Bullet's own damping is zero, so this is
            // the one place that slows bodies this way.
            if (rb->drag > 0) b.setLinearVelocity(b.getLinearVelocity() * (1.0f / (1.0f + dt * rb->drag)));
            if (rb->angularDrag > 0)
                b.setAngularVelocity(b.getAngularVelocity() * (1.0f / (1.0f + dt * rb->angularDrag)));
        }
        // Records the motion before the solver changes it.
        s.preLinear = ToGlm(b.getLinearVelocity());
        s.preAngular = ToGlm(b.getAngularVelocity());
        s.preCom = ToGlm(b.getCenterOfMassPosition());
        if (rb->isKinematic && s.movedKinematic) {
            // Bullet derives the velocity of a kinematic body from its move; contacts use it too.
            btVector3 lin, ang;
            // A move of 0.1 m in a step of 0.02 s counts as 5 m/s.
            btTransformUtil::calculateVelocity(b.getInterpolationWorldTransform(), b.getWorldTransform(), dt, lin, ang);
            s.preLinear = ToGlm(lin);
            s.preAngular = ToGlm(ang);
        }
    }
    for (Collider* c : m.colliders) {
        ColliderSlot& s = *c->slot_;
        // Solid colliders on a body have no object of their own and move with its shape.
        if (!s.object) continue;
        const int layer = c->gameObject().layer() & 31;
        if (layer != s.layer) {
            s.layer = layer;
            s.object->setUserIndex(layer);
            m.dynamics.refreshBroadphaseProxy(s.object.get());
        }
        if (s.owner) {
            s.object->setWorldTransform(BodyObjectPose(*s.owner) * s.relative);
        } else {
            // Static geometry rarely moves: its pose is worked out again only once its Transform changed.
            const std::uint64_t version = c->transform().poseVersion();
            if (version == s.lastPoseVersion) continue;
            s.lastPoseVersion = version;
            const btTransform world = ObjectPose(c->gameObject()) * s.centerOffset;
            // The Transform may have been written with the pose it already had; then Bullet is
            // left alone.
            if (!(world == s.lastWorld)) {
                s.object->setWorldTransform(world);
                m.dynamics.updateSingleAabb(s.object.get());
                s.lastWorld = world;
            }
        }
    }
}

// Each stage finishes for all wheels before the next begins, so no wheel grips before the others
// have their suspension and drive. Grip runs once in each direction to even out the effect of
// wheel order.
void PhysicsWorld::UpdateWheels(float dt) {
    auto& wheels = impl_->wheels;
    for (WheelCollider* w : wheels)
        if (w->slot_->owner) w->Suspend(dt);
    for (WheelCollider* w : wheels)
        if (w->slot_->owner) w->DriveAndBrake(dt);
    for (WheelCollider* w : wheels)
        if (w->slot_->owner) w->Grip(dt);
    for (auto it = wheels.rbegin(); it != wheels.rend(); ++it)
        if ((*it)->slot_->owner) (*it)->Grip(dt);
}

void PhysicsWorld::PullPoses() {
    Impl& m = *impl_;
    if (m.writeOrderDirty) {
        // Parents are written first because moving one carries its children along; a child body
        // then sets its own world pose over that. Bodies of equal depth keep their registration
        // order.
        m.writeOrder = m.bodies;
        std::stable_sort(m.writeOrder.begin(), m.writeOrder.end(),
                         [](Rigidbody* x, Rigidbody* y) { return x->slot()->depth < y->slot()->depth; });
        m.writeOrderDirty = false;
    }
    for (Rigidbody* rb : m.writeOrder) {
        BodySlot& s = *rb->slot_;
        btRigidBody& b = *s.body;
        // Kinematic bodies count as moved only after a requested move, dynamic ones while they are
        // awake.
        const bool moved = rb->isKinematic ? s.movedKinematic : b.isActive();
        s.movedKinematic = false;
        if (!moved) {
            // Closes the gap between the last two poses, so interpolation stops at the resting
            // place.
            s.prevPos = s.currPos;
            s.prevRot = s.currRot;
            continue;
        }
        const btTransform obj = b.getWorldTransform() * s.comOffset.inverse();
        Transform& t = rb->gameObject().transform();
        t.SetPositionAndRotation(ToGlm(obj.getOrigin()), ToGlm(obj.getRotation()));
        // Read back instead of copied from Bullet, since going through a parent can round the
        // values and PushPoses would then see a move.
        s.lastPos = t.position();
        s.lastRot = t.rotation();
        s.prevPos = s.currPos;
        s.prevRot = s.currRot;
        s.currPos = s.lastPos;
        s.currRot = s.lastRot;
    }
}

void PhysicsWorld::FixedStep(float dt) {
    // A zero or negative step would break the velocity derivation, which divides by dt.
    if (dt <= 0) return;
    Sync();
    PushPoses(dt);
    // Forces added here gather on the bodies and are used up by the step below.
    for (Joint* j : impl_->joints)
        if (j->slot_->constraint) j->BeforeStep(dt);
    UpdateWheels(dt);
    // With zero substeps Bullet advances by exactly dt, once, without its own clock or
    // interpolation.
    impl_->dynamics.stepSimulation(dt, 0, dt);
    ++steps_;
    // Poses are written before callbacks, so components see where things ended up. Contacts come
    // last because callbacks may add or remove components, and no list is being walked here by
    // then.
    PullPoses();
    impl_->contacts.Gather(impl_->dispatcher);
    impl_->contacts.Deliver();
}

void PhysicsWorld::PreUpdate() {
    const TimeState& time = world_->time();
    if (time.fixedDeltaTime <= 0) return;
    // How far the frame lies past the last fixed step. With fixedTime 1.0, time 1.015 and a step
    // of 0.02 this is 0.75, so the shown pose trails the simulation by up to one step.
    const float alpha = std::clamp(static_cast<float>((time.time - time.fixedTime) / time.fixedDeltaTime), 0.0f, 1.0f);
    for (Rigidbody* rb : impl_->bodies) {
        if (rb->interpolation != RigidbodyInterpolation::Interpolate || rb->isKinematic) continue;
        BodySlot& s = *rb->slot_;
        if (s.prevPos == s.currPos && s.prevRot == s.currRot) continue;
        Transform& t = rb->gameObject().transform();
        t.SetPositionAndRotation(glm::mix(s.prevPos, s.currPos, alpha), glm::slerp(s.prevRot, s.currRot, alpha));
        // Recorded as the world's own write; otherwise the next PushPoses would teleport the body
        // to the blended pose. The Bullet body keeps the simulated one.
        s.lastPos = t.position();
        s.lastRot = t.rotation();
    }
}

// ------------------------------------------------------------ queries

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask, QueryTriggerInteraction triggers, const Rigidbody* ignore) {
    // Brings in components registered since the last step, so they can be hit at once.
    Sync();
    const float len = glm::length(direction);
    // A zero direction cannot be normalised; hit is left unchanged here and when nothing is
    // struck.
    if (len <= 0 || maxDistance <= 0) return false;
    const glm::vec3 dir = direction / len;
    // An infinite distance would make the end point unusable, so the ray is capped at a million
    // units.
    const float reach = std::min(maxDistance, 1e6f);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
    RayCallback cb(layerMask, triggers, ignore && ignore->slot() ? ignore->slot()->tag : 0, false);
    BoxExactRay walk(from, to, cb);
    impl_->broadphase.rayTest(from, to, walk);
    if (cb.hits.empty()) return false;
    const auto& h = cb.hits.front();
    // Fractions refer to the capped length: 0.25 of a reach of 20 is a distance of 5.
    hit.distance = h.fraction * reach;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(ToGlm(h.normal));
    // The child index applies only to a body's shape; an object of its own leads straight to its
    // collider.
    hit.collider = ColliderOf(h.object, h.object->getUserIndex2() == kBodyObject ? h.child : -1);
    hit.rigidbody = hit.collider ? hit.collider->attachedRigidbody() : nullptr;
    return hit.collider != nullptr;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                 std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    Sync();
    std::vector<RaycastHit> out;
    const float len = glm::length(direction);
    if (len <= 0 || maxDistance <= 0) return out;
    const glm::vec3 dir = direction / len;
    const float reach = std::min(maxDistance, 1e6f);
    RayCallback cb(layerMask, triggers, 0, true);
    // Goes through Bullet's own ray walk, so boxes are not given the exact slab test used by
    // Raycast. A collider can appear more than once if its shape reports several hits.
    impl_->dynamics.rayTest(ToBt(origin), ToBt(origin + dir * reach), cb);
    for (const auto& h : cb.hits) {
        RaycastHit r;
        r.distance = h.fraction * reach;
        r.point = origin + dir * r.distance;
        r.normal = glm::normalize(ToGlm(h.normal));
        r.collider = ColliderOf(h.object, h.object->getUserIndex2() == kBodyObject ? h.child : -1);
        r.rigidbody = r.collider ? r.collider->attachedRigidbody() : nullptr;
        if (r.collider) out.push_back(r);
    }
    // Bullet reports hits in the order it meets the objects, not by distance; equal distances keep
    // that order.
    std::stable_sort(out.begin(), out.end(),
                     [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
    return out;
}

}  // namespace engine
