#pragma once
// A bare Bullet world for the benchmarks' side-by-side runs: Bullet's default parts with the
// sphere-box contact algorithm the engine's world registers too, and the engine's values of the
// settings Bullet keeps for the whole program (whichever world a run makes first), so that a
// ratio shows what the engine's layer costs rather than a difference in how Bullet is configured.
// Like the engine's world, it refreshes only awake bodies' bounds each step.
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/SphereBoxContacts.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace bench {

/// A body's surface as the engine's world gives it to a sphere of the given radius without a
/// physic material, in the values a bare Bullet body takes. The engine averages the friction of a
/// pair where Bullet multiplies: for bodies of equal friction f, Bullet's product of sqrt(f) each
/// is that average. Bullet combines rolling and spinning friction as a.rolling * b.friction +
/// b.rolling * a.friction, so they are scaled by the same change of friction.
struct RawSurface {
    float friction, rolling, linearSleep, angularSleep;

    static RawSurface Sphere(float radius) {
        const engine::PhysicsSettings s;
        const float friction = std::sqrt(s.DefaultFriction);
        // The engine's small bodies may sleep once their surface turns slower than the linear threshold.
        const float angular =
            radius > 0 ? std::max(s.AngularSleepingThreshold, s.LinearSleepingThreshold / radius) : s.AngularSleepingThreshold;
        return {friction, s.SphereRollingFriction * s.DefaultFriction / friction, s.LinearSleepingThreshold, angular};
    }
    /// A static box: no rolling, the same friction as the spheres.
    static RawSurface Box() {
        const engine::PhysicsSettings s;
        return {std::sqrt(s.DefaultFriction), 0.0f, s.LinearSleepingThreshold, s.AngularSleepingThreshold};
    }
    void ApplyTo(btRigidBody::btRigidBodyConstructionInfo& info) const {
        info.m_friction = friction;
        info.m_rollingFriction = info.m_spinningFriction = rolling;
        info.m_linearSleepingThreshold = linearSleep;
        info.m_angularSleepingThreshold = angularSleep;
    }
};

struct RawBullet {
    RawBullet() {
        const engine::PhysicsSettings settings;
        gDeactivationTime = settings.SleepingTime;
        gDbvtMargin = settings.BroadphaseMargin;
        engine::UseSphereBoxContacts(dispatcher);
        world.setForceUpdateAllAabbs(false);
    }
    RawBullet(const RawBullet&) = delete;
    RawBullet& operator=(const RawBullet&) = delete;

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

}  // namespace bench
