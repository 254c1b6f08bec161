/*
 * Finds what a vehicle wheel's ray hits first in a Bullet world, counting boxes only. castRay
 * builds a fresh Walk for the ray and hands it to the broadphase, which calls process for
 * candidates whose bounds the ray may cross. Walk keeps the nearest hit so far, and castRay turns
 * that into the result.
 */
#pragma once
// The anchor worlds' wheel ray caster: rays meet boxes with the same exact slab test the engine's
// raycasts use (walking Bullet's broadphase, nearest hit wins), so a bare Bullet world and ours pay
// for the same ray work. Bullet's default vehicle ray caster runs a convex cast per box instead.
// Header only; the benchmark that includes it links Bullet.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace bench_support {

class SlabRaycaster : public btVehicleRaycaster {
public:
    SlabRaycaster(btDiscreteDynamicsWorld& world, const btCollisionObject* skip) : world_(world), skip_(skip) {}

    // On a miss the result stays unwritten and null is returned, so callers must test the pointer
    // first.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        Walk walk(from, to, skip_);
        world_.getBroadphase()->rayTest(from, to, walk);
        if (!walk.hit) return nullptr;
        result.m_distFraction = walk.fraction;
        result.m_hitPointInWorld = from.lerp(to, walk.fraction);
        result.m_hitNormalInWorld = walk.normal;
        return const_cast<btCollisionObject*>(walk.hit);
    }

private:
    struct Walk : btBroadphaseRayCallback {
        Walk(const btVector3& f, const btVector3& t, const btCollisionObject* s) : from(f), to(t), skip(s) {
            btVector3 dir = (to - from).normalized();
            for (int i = 0; i < 3; ++i) {
                // A zero component gets a huge inverse instead of a division by zero.
                m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
                m_signs[static_cast<unsigned>(i)] = m_rayDirectionInverse[i] < 0 ? 1u : 0u;
            }
            m_lambda_max = dir.dot(to - from);
        }
        bool process(const btBroadphaseProxy* proxy) override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (object == skip || (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
                return true;
            const btCollisionShape* shape = object->getCollisionShape();
            if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
            const btTransform inv = object->getWorldTransform().inverse();
            // In the box's own frame its faces are axis aligned; a rigid transform keeps fractions
            // along the ray unchanged.
            const btVector3 a = inv * from, b = inv * to, d = b - a;
            const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            btScalar enter = 0, exit = 1;
            int axis = -1;
            btScalar sign = 0;
            for (int i = 0; i < 3; ++i) {
                if (std::abs(d[i]) < btScalar(1e-12)) {
                    if (a[i] < -h[i] || a[i] > h[i]) return true;
                    continue;
                }
                btScalar t1 = (-h[i] - a[i]) / d[i], t2 = (h[i] - a[i]) / d[i];
                btScalar sg = -1;
                // With half height 0.5, a ray from y 2 to y -2 gives t1 0.625 and t2 0.375;
                // swapped, the ray enters at 0.375 through the top face, so the sign is +1.
                if (t1 > t2) std::swap(t1, t2), sg = 1;
                if (t1 > enter) enter = t1, axis = i, sign = sg;
                exit = std::min(exit, t2);
                if (enter > exit) return true;
            }
            // No axis is set when the ray starts inside the box, so that box is ignored. The
            // fraction starts at 1, so a touch exactly at the ray's end does not count either.
            if (axis < 0 || enter >= fraction) return true;
            btVector3 n(0, 0, 0);
            n[axis] = sign;
            fraction = enter;
            normal = object->getWorldTransform().getBasis() * n;
            hit = object;
            return true;
        }
        btVector3 from, to;
        const btCollisionObject* skip;
        const btCollisionObject* hit = nullptr;
        btScalar fraction = 1;
        btVector3 normal{0, 1, 0};
    };

    btDiscreteDynamicsWorld& world_;
    const btCollisionObject* skip_;
};

}  // namespace bench_support
