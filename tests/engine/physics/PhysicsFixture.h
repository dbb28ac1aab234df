#pragma once
// A headless engine with the ball game's layers, and helpers that build bodies and step frames.
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace physics_test {

using namespace engine;

inline constexpr int kBallLayer = 8;
inline constexpr int kFlyLayer = 0;
inline constexpr int kRegionLayer = 10;

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        PhysicsSettings s;
        s.LayerNames[kFlyLayer] = "Default";
        s.LayerNames[kBallLayer] = "LeftBall";
        s.LayerNames[9] = "RightBall";
        s.LayerNames[kRegionLayer] = "Region";
        Physics::ApplySettings(s);
    }

    /// One frame of exactly one physics step.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.02);
    }

    /// A static box whose top face is at `top`.
    GameObject* Board(float top = 0.0f, float thickness = 0.2f, float width = 10.0f, int layer = kRegionLayer) {
        GameObject* go = GameObject::Create("Board");
        go->SetLayer(layer);
        go->GetTransform()->SetPosition({0, top - thickness / 2, 0});
        go->AddComponent<BoxCollider>()->SetSize({width, thickness, width});
        return go;
    }

    /// A dynamic ball.
    GameObject* Ball(const glm::vec3& at, float radius = 0.12f, int layer = kBallLayer) {
        GameObject* go = GameObject::Create("Ball");
        go->SetLayer(layer);
        go->GetTransform()->SetPosition(at);
        go->AddComponent<SphereCollider>()->SetRadius(radius);
        go->AddComponent<Rigidbody>();
        return go;
    }

    PhysicsWorld& World() { return Physics::World(); }

    Engine engine;
};

/// Records the contact callbacks its object receives.
class ContactLog : public Behaviour {
public:
    std::vector<std::string> collisions;
    std::vector<std::string> triggers;
    void OnCollisionEnter(const Collision& c) override { collisions.push_back(c.gameObject->Name()); }
    void OnTriggerEnter(Collider& other) override { triggers.push_back(other.Name()); }
};

}  // namespace physics_test
