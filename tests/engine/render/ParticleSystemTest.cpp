#include "engine/render/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>
#include <glm/gtc/constants.hpp>

#include <cmath>

using namespace engine;

namespace {

class Particles : public ::testing::Test {
protected:
    void SetUp() override {
        go = GameObject::Create("Effect");
        go->GetTransform()->SetPosition({1, 2, 3});
        ps = go->AddComponent<ParticleSystem>();
    }
    void Step(float seconds, float dt = 0.05f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) ps->Simulate(dt);
    }
    Engine engine;
    GameObject* go = nullptr;
    ParticleSystem* ps = nullptr;
};

}  // namespace

TEST_F(Particles, PlaysWhenActivatedAndClearsWhenDeactivated) {
    EXPECT_TRUE(ps->IsEmitting());
    ps->Emission().RateOverTime = 20.0f;
    Step(1.0f);
    EXPECT_EQ(ps->ParticleCount(), 20);
    go->SetActive(false);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_EQ(ps->ParticleCount(), 0);
    go->SetActive(true);
    EXPECT_TRUE(ps->IsEmitting());
}

TEST_F(Particles, WithoutPlayOnAwakeWaitsForPlay) {
    GameObject* other = GameObject::Create("Quiet");
    other->SetActive(false);
    auto* quiet = other->AddComponent<ParticleSystem>();
    quiet->Main().PlayOnAwake = false;
    other->SetActive(true);
    EXPECT_FALSE(quiet->IsPlaying());
    quiet->Play();
    EXPECT_TRUE(quiet->IsEmitting());
}

TEST_F(Particles, LifetimeSetWhilePlayingAppliesToNewParticles) {
    ps->Emission().RateOverTime = 10.0f;
    ps->SetStartLifetime(0.5f);
    Step(1.0f);
    // Particles live half a second: only the last half second's five remain.
    EXPECT_EQ(ps->ParticleCount(), 5);
    ps->SetStartLifetime(0.0f);
    Step(1.0f);
    EXPECT_EQ(ps->ParticleCount(), 0) << "a zero lifetime starts nothing";
    ps->SetStartLifetime(5.0f);
    Step(1.0f);
    EXPECT_EQ(ps->ParticleCount(), 10);
    for (const Particle& p : ps->Particles()) EXPECT_FLOAT_EQ(p.lifetime, 5.0f);
}

TEST_F(Particles, OneShotStopsEmittingAfterItsDuration) {
    ps->Main().Looping = false;
    ps->Main().Duration = 1.0f;
    ps->Main().StartLifetime = 0.5f;
    ps->Emission().RateOverTime = 10.0f;
    ps->Play();
    Step(1.2f);
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->IsPlaying()) << "its last particles still live";
    Step(1.0f);
    EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(Particles, ConeKeepsDirectionsInsideItsAngle) {
    ps->Stop(true);
    ps->Shape().Shape = ParticleShape::Cone;
    ps->Shape().Angle = 20.0f;
    ps->Shape().Radius = 0.5f;
    ps->Main().StartSpeed = 2.0f;
    go->GetTransform()->SetEulerAngles({-90, 0, 0});  // the cone opens upward
    ps->Emit(300);
    ASSERT_EQ(ps->ParticleCount(), 300);
    const float cosLimit = std::cos(glm::radians(20.0f)) - 1e-4f;
    for (const Particle& p : ps->Particles()) {
        EXPECT_NEAR(glm::length(p.velocity), 2.0f, 1e-4f);
        EXPECT_GE(glm::dot(glm::normalize(p.velocity), glm::vec3(0, 1, 0)), cosLimit);
        EXPECT_LE(glm::length(p.position - glm::vec3(1, 2, 3)), 0.5f + 1e-4f);
        EXPECT_NEAR(p.position.y, 2.0f, 1e-4f) << "starts on the disc";
    }
}

TEST_F(Particles, SphereStartsInsideAndMovesOutward) {
    ps->Stop(true);
    ps->Shape().Shape = ParticleShape::Sphere;
    ps->Shape().Radius = 2.0f;
    ps->Emit(200);
    for (const Particle& p : ps->Particles()) {
        const glm::vec3 off = p.position - glm::vec3(1, 2, 3);
        EXPECT_LE(glm::length(off), 2.0f + 1e-4f);
        if (glm::length(off) > 1e-3f) {
            EXPECT_GT(glm::dot(off, p.velocity), 0.0f);
        }
    }
}

TEST_F(Particles, MaxParticlesCapsTheCount) {
    ps->Main().MaxParticles = 7;
    ps->Emit(20);
    EXPECT_EQ(ps->ParticleCount(), 7);
}
