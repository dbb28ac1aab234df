#include "bench/physics/RawWorld.h"

#include "bench/physics/BallScene.h"

namespace bench_physics {

namespace {
// Every bit set, so it overlaps any group or mask.
constexpr int kAllLayers = -1;
}

RawWorld::RawWorld(int n, Layout layout) {
    _world.setGravity(btVector3(0, -9.81f, 0));
    _world.getSolverInfo().m_numIterations = 10;

    for (const StaticBox& b : BoardBoxes(layout)) {
        auto shape = std::make_unique<btBoxShape>(btVector3(b.hx, b.hy, b.hz));
        btTransform t(btQuaternion::getIdentity(), btVector3(b.cx, b.cy, b.cz));
        auto ms = std::make_unique<btDefaultMotionState>(t);
        btRigidBody::btRigidBodyConstructionInfo info(0, ms.get(), shape.get());
        bench::RawSurface::Box().ApplyTo(info);
        info.m_restitution = 0;
        auto body = std::make_unique<btRigidBody>(info);
        _world.addRigidBody(body.get(), 1 << kBoardLayer, kAllLayers);
        _shapes.push_back(std::move(shape));
        _motion.push_back(std::move(ms));
        _bodies.push_back(std::move(body));
    }

    for (const BallStart& s : BallStarts(n, layout)) {
        auto shape = std::make_unique<btSphereShape>(kBallRadius);
        btVector3 inertia;
        shape->calculateLocalInertia(kBallMass, inertia);
        btTransform t(btQuaternion::getIdentity(), btVector3(s.x, s.y, s.z));
        auto ms = std::make_unique<btDefaultMotionState>(t);
        btRigidBody::btRigidBodyConstructionInfo info(kBallMass, ms.get(), shape.get(), inertia);
        bench::RawSurface::Sphere(kBallRadius).ApplyTo(info);
        info.m_restitution = 0;
        auto body = std::make_unique<btRigidBody>(info);
        body->setCcdMotionThreshold(kBallRadius);
        body->setCcdSweptSphereRadius(0.8f * kBallRadius);
        _world.addRigidBody(body.get(), 1 << kBallLayer, kAllLayers);
        _balls.push_back(body.get());
        _shapes.push_back(std::move(shape));
        _motion.push_back(std::move(ms));
        _bodies.push_back(std::move(body));
    }
}

RawWorld::~RawWorld() {
    // The world keeps raw pointers, so bodies leave it before _bodies frees them.
    for (auto& b : _bodies) _world.removeRigidBody(b.get());
}

// With 0 substeps Bullet advances by exactly the given time in one step, without accumulating or
// interpolating.
void RawWorld::Step() { _world.stepSimulation(kFixedStep, 0); }

int RawWorld::Settle(int maxSteps) {
    int steps = 0;
    // Checked before each step, so a sleeping scene returns 0; a result of maxSteps alone doesn't
    // show whether the balls settled.
    while (steps < maxSteps && AwakeCount() > 0) {
        Step();
        ++steps;
    }
    return steps;
}

int RawWorld::AwakeCount() const {
    int n = 0;
    for (const btRigidBody* b : _balls) n += b->isActive();
    return n;
}

bool RawWorld::SphereCastDown(const btVector3& p) const {
    btTransform from(btQuaternion::getIdentity(), p);
    btTransform to(btQuaternion::getIdentity(), p - btVector3(0, 100, 0));
    btCollisionWorld::ClosestConvexResultCallback cb(from.getOrigin(), to.getOrigin());
    // Bullet tests group against mask in both directions; the full group passes the bodies' side,
    // leaving the mask to choose the layer.
    cb.m_collisionFilterGroup = kAllLayers;
    cb.m_collisionFilterMask = 1 << kBallLayer;
    _world.convexSweepTest(&_castSphere, from, to, cb);
    return cb.hasHit();
}

bool RawWorld::RayCastDown(const btVector3& p) const {
    // From y = 0.4 the ray ends at y = -0.1.
    const btVector3 to = p - btVector3(0, 0.5f, 0);
    btCollisionWorld::ClosestRayResultCallback cb(p, to);
    cb.m_collisionFilterGroup = kAllLayers;
    cb.m_collisionFilterMask = 1 << kBoardLayer;
    _world.rayTest(p, to, cb);
    return cb.hasHit();
}

btVector3 RawWorld::BallPosition(int i) const { return _balls[static_cast<size_t>(i)]->getWorldTransform().getOrigin(); }

}  // namespace bench_physics
