/*
 * Builds the ball scene from game objects and colliders, then steps the physics world directly
 * instead of running whole engine frames. The world and the bodies are held as plain pointers
 * beside the engine, which has to exist before any of them is fetched or created.
 */
#include "bench/physics/OursWorld.h"

#include "bench/physics/BallScene.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace bench_physics {

OursWorld::OursWorld(int n, Layout layout) : _engine(std::make_unique<Engine>()) {
    _world = &Physics::World();
    for (const StaticBox& b : BoardBoxes(layout)) {
        GameObject* go = GameObject::Create("Board");
        go->SetLayer(kBoardLayer);
        go->GetTransform()->SetPosition({b.cx, b.cy, b.cz});
        // SetSize takes full edge lengths while StaticBox holds half extents, hence the doubling.
        go->AddComponent<BoxCollider>()->SetSize({2 * b.hx, 2 * b.hy, 2 * b.hz});
    }
    for (const BallStart& s : BallStarts(n, layout)) {
        GameObject* go = GameObject::Create("Ball");
        go->SetLayer(kBallLayer);
        go->GetTransform()->SetPosition({s.x, s.y, s.z});
        go->AddComponent<SphereCollider>()->SetRadius(kBallRadius);
        Rigidbody* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(kBallMass);
        rb->SetAngularDrag(0.0f);
        _balls.push_back(rb);
    }
}

// Defined here because destroying the unique_ptr needs the complete Engine type, which the header
// only declares.
OursWorld::~OursWorld() = default;

void OursWorld::Step() { _world->Step(kFixedStep); }

int OursWorld::Settle(int maxSteps) {
    int steps = 0;
    // The first step is taken without asking who is awake. A result equal to maxSteps may mean
    // balls were still moving, so callers check AwakeCount.
    while (steps < maxSteps && (steps == 0 || AwakeCount() > 0)) {
        Step();
        ++steps;
    }
    return steps;
}

int OursWorld::AwakeCount() const { return _world->AwakeCount(); }

bool OursWorld::SphereCastDown(const btVector3& p) const {
    return Physics::SphereCast({p.x(), p.y(), p.z()}, 0.2f, {0, -1, 0}, 100.0f, 1u << kBallLayer).has_value();
}

bool OursWorld::RayCastDown(const btVector3& p) const {
    // The mask lets only the board layer count, so the ball the ray starts in cannot be the hit. A
    // ball resting on the floor has its centre near 0.12, well within the 0.5 reach.
    return Physics::Raycast({p.x(), p.y(), p.z()}, {0, -1, 0}, 0.5f, 1u << kBoardLayer).has_value();
}

btVector3 OursWorld::BallPosition(int i) const {
    const glm::vec3 p = _balls[static_cast<size_t>(i)]->Position();
    return btVector3(p.x, p.y, p.z);
}

}  // namespace bench_physics
