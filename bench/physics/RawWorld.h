#pragma once
// Plain Bullet with the settings the engine uses, built by hand: the reference the engine's
// components are measured against.
#include "bench/physics/BallScene.h"
#include "bench/support/RawBullet.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace bench_physics {

/// The ball scene in a bare btDiscreteDynamicsWorld.
class RawWorld {
public:
    /// Builds the board, its walls and n balls.
    explicit RawWorld(int n, Layout layout = Layout::Spread);
    ~RawWorld();
    RawWorld(const RawWorld&) = delete;
    RawWorld& operator=(const RawWorld&) = delete;

    /// One fixed step.
    void Step();
    /// Steps until every ball sleeps or maxSteps have run; returns the steps taken.
    int Settle(int maxSteps);
    /// Number of balls awake.
    int AwakeCount() const;
    /// Sphere of radius 0.2 swept 100 units down from p against the ball layer; true on a hit.
    bool SphereCastDown(const btVector3& p) const;
    /// Ray 0.5 long down from p against the board layer; true on a hit.
    bool RayCastDown(const btVector3& p) const;
    /// Current centre of ball i.
    btVector3 BallPosition(int i) const;

private:
    bench::RawBullet _bullet;
    btDiscreteDynamicsWorld& _world = _bullet.world;
    std::vector<std::unique_ptr<btCollisionShape>> _shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> _motion;
    std::vector<std::unique_ptr<btRigidBody>> _bodies;
    std::vector<btRigidBody*> _balls;
    btSphereShape _castSphere{0.2f};
};

}  // namespace bench_physics
