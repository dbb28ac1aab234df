#pragma once
// A bare Bullet world for the benchmarks' side-by-side runs: Bullet's default parts with the
// sphere-box contact algorithm the engine's world registers too, and the engine's values of the
// settings Bullet keeps for the whole program (whichever world a run makes first), so that a
// ratio shows what the engine's layer costs rather than a difference in how Bullet is configured.
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/SphereBoxContacts.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

namespace bench {

struct RawBullet {
    RawBullet() {
        const engine::PhysicsSettings settings;
        gDeactivationTime = settings.SleepingTime;
        gDbvtMargin = settings.BroadphaseMargin;
        engine::UseSphereBoxContacts(dispatcher);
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
