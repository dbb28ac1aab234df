#include "engine/physics/StillSweep.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cmath>

namespace engine::detail {

namespace {

// Bullet's conservative advancement stops this close to a hit.
constexpr btScalar kHitGap = 0.001f;

// The closest hit so far, with Bullet's rule for a predictive contact: only motion into the hit
// surface by more than the allowed penetration counts, so a body grazing a surface or leaving it
// is not held back.
struct ClosestStill : btCollisionWorld::ClosestConvexResultCallback {
    ClosestStill(const btVector3& from, const btVector3& to, btScalar allowed)
        : ClosestConvexResultCallback(from, to), allowedPenetration(allowed) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& hit, bool normalInWorldSpace) override {
        if (!hit.m_hitCollisionObject->hasContactResponse()) return 1.0f;
        if (hit.m_hitNormalLocal.dot(m_convexToWorld - m_convexFromWorld) >= -allowedPenetration) return 1.0f;
        return ClosestConvexResultCallback::addSingleResult(hit, normalInWorldSpace);
    }
    btScalar allowedPenetration;
};

// First touch of a sphere of radius `r` moving from `from` by `motion` with a still sphere:
// the fraction of the motion and the normal on the still one, or false when it misses, moves
// away, or meets it only past the end of the motion.
bool SphereHit(const btVector3& from, const btVector3& motion, btScalar r, const btVector3& centre, btScalar radius,
               btScalar& fraction, btVector3& normal) {
    const btVector3 m = from - centre;
    const btScalar reach = r + radius + kHitGap;
    const btScalar b = m.dot(motion);
    if (b >= 0.0f) return false;  // not closing in
    const btScalar c = m.length2() - reach * reach;
    if (c <= 0.0f) {
        fraction = 0.0f;  // touching already
    } else {
        const btScalar a = motion.length2();
        const btScalar disc = b * b - a * c;
        if (disc < 0.0f) return false;
        fraction = (-b - std::sqrt(disc)) / a;
        if (fraction > 1.0f) return false;
    }
    normal = m + motion * fraction;
    if (normal.length2() <= 1e-8f) return false;
    normal.normalize();
    return true;
}

struct StillInBounds : btBroadphaseAabbCallback {
    StillInBounds(btDiscreteDynamicsWorld& w, btRigidBody& b, const btTransform& f, const btTransform& t, btScalar r,
                  ClosestStill& h)
        : world(w), body(b), from(f), to(t), sphere(r), hits(h) {}

    bool process(const btBroadphaseProxy* proxy) override {
        auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (other == &body || !other->isStaticOrKinematicObject() || !Wanted(proxy, other)) return true;
        const btCollisionShape* shape = other->getCollisionShape();
        if (shape->getShapeType() != SPHERE_SHAPE_PROXYTYPE) {
            btCollisionWorld::objectQuerySingle(&sphere, from, to, other, shape, other->getWorldTransform(), hits, 0.0f);
            return true;
        }
        btScalar fraction = 1.0f;
        btVector3 normal;
        if (SphereHit(from.getOrigin(), to.getOrigin() - from.getOrigin(), sphere.getRadius(),
                      other->getWorldTransform().getOrigin(), static_cast<const btSphereShape*>(shape)->getRadius(), fraction,
                      normal) &&
            fraction < hits.m_closestHitFraction) {
            btCollisionWorld::LocalConvexResult hit(other, nullptr, normal, from.getOrigin(), fraction);
            hits.addSingleResult(hit, true);
        }
        return true;
    }

    // The filters a sweep of Bullet's own asks: groups and masks, the world's pair filter, and
    // whether the two collide and respond at all.
    bool Wanted(const btBroadphaseProxy* proxy, btCollisionObject* other) const {
        btBroadphaseProxy* self = body.getBroadphaseHandle();
        if ((proxy->m_collisionFilterGroup & self->m_collisionFilterMask) == 0 ||
            (self->m_collisionFilterGroup & proxy->m_collisionFilterMask) == 0)
            return false;
        btOverlappingPairCache* pairs = world.getBroadphase()->getOverlappingPairCache();
        if (pairs->getOverlapFilterCallback() && !pairs->needsBroadphaseCollision(const_cast<btBroadphaseProxy*>(proxy), self))
            return false;
        btDispatcher* dispatcher = world.getDispatcher();
        return dispatcher->needsCollision(&body, other) && dispatcher->needsResponse(&body, other);
    }

    btDiscreteDynamicsWorld& world;
    btRigidBody& body;
    const btTransform& from;
    const btTransform& to;
    btSphereShape sphere;
    ClosestStill& hits;
};

}  // namespace

void SweepAgainstStill(btDiscreteDynamicsWorld& world, btRigidBody& body, btScalar dt,
                       btAlignedObjectArray<btPersistentManifold*>& predictive) {
    body.setHitFraction(1.0f);
    if (!body.isActive() || body.isStaticOrKinematicObject() || !body.getCollisionShape()->isConvex()) return;
    btTransform predicted;
    body.predictIntegratedTransform(dt, predicted);
    const btTransform& now = body.getWorldTransform();
    const btVector3 motion = predicted.getOrigin() - now.getOrigin();
    const btScalar threshold = body.getCcdSquareMotionThreshold();
    if (!world.getDispatchInfo().m_useContinuous || threshold == 0.0f || threshold >= motion.length2()) return;

    // The sphere keeps its turn: only where it goes counts.
    btTransform to = predicted;
    to.setBasis(now.getBasis());
    const btScalar r = body.getCcdSweptSphereRadius();
    ClosestStill hits(now.getOrigin(), to.getOrigin(), world.getDispatchInfo().m_allowedCcdPenetration);
    StillInBounds query(world, body, now, to, r, hits);
    const btVector3 reach(r, r, r);
    btVector3 lo = now.getOrigin(), hi = now.getOrigin();
    lo.setMin(to.getOrigin());
    hi.setMax(to.getOrigin());
    world.getBroadphase()->aabbTest(lo - reach, hi + reach, query);
    if (!hits.hasHit() || hits.m_closestHitFraction >= 1.0f) return;

    // The contact as Bullet makes it: at the body's centre where the sphere meets the surface, with
    // the distance it may still travel along the normal, no bounce, and the pair's friction.
    const btCollisionObject* other = hits.m_hitCollisionObject;
    const btVector3 travel = motion * hits.m_closestHitFraction;
    const btScalar distance = travel.dot(-hits.m_hitNormalWorld);
    btPersistentManifold* manifold = world.getDispatcher()->getNewManifold(&body, other);
    predictive.push_back(manifold);
    const btVector3 worldOnB = now.getOrigin() + travel;
    btManifoldPoint point(btVector3(0, 0, 0), other->getWorldTransform().inverse() * worldOnB, hits.m_hitNormalWorld, distance);
    btManifoldPoint& added = manifold->getContactPoint(manifold->addManifoldPoint(point, true));
    added.m_combinedRestitution = 0;
    added.m_combinedFriction = gCalculateCombinedFrictionCallback(&body, other);
    added.m_positionWorldOnA = now.getOrigin();
    added.m_positionWorldOnB = worldOnB;
}

}  // namespace engine::detail
