#pragma once
// The ball scene built from the engine's components and stepped through its physics world.
#include <btBulletDynamicsCommon.h>

#include "bench/physics/BallScene.h"

#include <memory>
#include <vector>

namespace engine {
class Engine;
class PhysicsWorld;
class Rigidbody;
}  // namespace engine

namespace bench_physics {

/// Same interface as RawWorld, so one benchmark template measures both.
class OursWorld {
public:
    explicit OursWorld(int n, Layout layout = Layout::Spread);
    ~OursWorld();
    OursWorld(const OursWorld&) = delete;
    OursWorld& operator=(const OursWorld&) = delete;

    void Step();
    int Settle(int maxSteps);
    int AwakeCount() const;
    bool SphereCastDown(const btVector3& p) const;
    bool RayCastDown(const btVector3& p) const;
    btVector3 BallPosition(int i) const;

private:
    std::unique_ptr<engine::Engine> _engine;
    engine::PhysicsWorld* _world = nullptr;
    std::vector<engine::Rigidbody*> _balls;
};

}  // namespace bench_physics
