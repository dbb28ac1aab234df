#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>
#include <glm/gtc/constants.hpp>

#include <cmath>

using namespace engine;

namespace {

class Particles : public ::testing::Test {
protected:
    void SetUp() override {
        go = GameObject::Create("Effect");
        // Away from the origin, so that the shape tests can tell world positions from positions
        // relative to the object.
        go->GetTransform()->SetPosition({1, 2, 3});
        ps = go->AddComponent<ParticleSystem>();
    }
    // Runs whole steps of dt until the time is covered. The slack of 1e-4 absorbs rounding in the
    // running sum: one second at 0.05 must take 20 steps, not a 21st because t came out just under
    // 1.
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
    // PlayOnAwake matters at activation, so the object is inactive while the component is added;
    // otherwise it would be playing before the flag could be cleared.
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
    // The five particles alive before the change keep their own half second and die within this
    // one, so the zero count proves that no new ones started.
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
    // Emission ends at 1.0 s, but a particle born just before then lives to about 1.5 s. So at 1.2
    // s the system still plays without emitting, and at 2.2 s it has nothing left.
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
    // The cone opens along the object's forward axis, so its starting disc now lies flat at the
    // object's height, y = 2.
    go->GetTransform()->SetEulerAngles({-90, 0, 0});  // the cone opens upward
    ps->Emit(300);
    ASSERT_EQ(ps->ParticleCount(), 300);
    // A smaller angle has a larger cosine, so staying inside the cone means a dot product of at
    // least cos 20°, about 0.94.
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
        // Close to the centre the offset is too short to give a reliable direction, so those
        // particles are left out.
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

TEST_F(Particles, BurstStartsItsParticlesAtTheBeginningOfEveryCycle) {
    ps->Emission().RateOverTime = 0.0f;
    ps->Emission().BurstCount = 12;
    ps->Main().Duration = 1.0f;
    ps->Main().StartLifetime = 0.3f;
    ps->Play();
    ps->Simulate(0.05f);
    EXPECT_EQ(ps->ParticleCount(), 12);
    // At 0.55 s the burst, which lives 0.3 s, is gone. The next half second passes the end of the
    // cycle at 1.0 s, and the new twelve are still young at the count.
    Step(0.5f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    Step(0.5f);  // the cycle ends and the next one bursts again
    EXPECT_EQ(ps->ParticleCount(), 12);
}

TEST_F(Particles, OneShotBurstsOnceAndPlayBurstsAgain) {
    ps->Emission().RateOverTime = 0.0f;
    ps->Emission().BurstCount = 5;
    ps->Main().Looping = false;
    ps->Main().Duration = 0.2f;
    ps->Main().StartLifetime = 10.0f;
    ps->Play();
    // One second covers five durations of 0.2 s, so a system that wrongly looped would burst more
    // than once. The lifetime of 10 s keeps the first five alive to be counted with the second
    // five.
    Step(1.0f);
    EXPECT_EQ(ps->ParticleCount(), 5);
    ps->Play();
    Step(0.1f);
    EXPECT_EQ(ps->ParticleCount(), 10);
}

TEST_F(Particles, ColourAndSizeRunFromTheirStartOverTheLifetime) {
    ps->Emission().RateOverTime = 0.0f;
    ps->Main().StartLifetime = 1.0f;
    ps->Main().StartSize = 0.4f;
    ps->Main().StartColor = Color(1.0f, 0.5f, 0.0f, 1.0f);
    ps->ColorOverLifetime().Enabled = true;
    ps->ColorOverLifetime().EndColor = Color(0.0f, 0.5f, 1.0f, 0.0f);
    ps->SizeOverLifetime().Enabled = true;
    ps->SizeOverLifetime().EndScale = 3.0f;
    ps->Emit(1);
    ps->Simulate(0.25f);
    // Now at half the lifetime: red runs from 1 to 0 and is 0.5, and the scale runs from 1 to 3
    // and is 2, so the size is 0.4 * 2 = 0.8.
    ps->Simulate(0.25f);
    ASSERT_EQ(ps->ParticleCount(), 1);
    const Particle& p = ps->Particles()[0];
    EXPECT_NEAR(p.color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(p.color.b, 0.5f, 1e-4f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(p.size, 0.8f, 1e-4f);
    // Changing the start settings later leaves a living particle's course alone.
    ps->Main().StartSize = 4.0f;
    // At three quarters the scale is 2.5, giving 0.4 * 2.5 = 1.0. Reading the new start size
    // instead would give 10.
    ps->Simulate(0.25f);
    EXPECT_NEAR(ps->Particles()[0].size, 1.0f, 1e-4f);
}

TEST_F(Particles, SpeedRandomnessOnlySlowsWithinItsShare) {
    ps->Emission().RateOverTime = 0.0f;
    ps->Main().StartSpeed = 10.0f;
    ps->Main().StartSpeedRandomness = 0.5f;
    ps->Emit(200);
    float slowest = 1e9f, fastest = 0.0f;
    for (const Particle& p : ps->Particles()) {
        slowest = std::min(slowest, glm::length(p.velocity));
        fastest = std::max(fastest, glm::length(p.velocity));
    }
    EXPECT_GE(slowest, 5.0f - 1e-3f);
    EXPECT_LE(fastest, 10.0f + 1e-3f);
    // Speeds may run from 10 * (1 - 0.5) = 5 to 10. These two checks make sure that the range is
    // really used, so a fixed speed fails; 200 samples make a miss by chance very unlikely.
    EXPECT_LT(slowest, 6.0f);
    EXPECT_GT(fastest, 9.0f);
}
