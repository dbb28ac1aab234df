// Bodies stepped 50 times a second and drawn 60 times a second: what the renderer is given.
#include "PhysicsFixture.h"

#include "engine/core/Transform.h"

#include <cmath>
#include <vector>

namespace physics_test {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kSpeed = 3.0f;

// A ball falling at constant speed (no gravity, no drag), and its drawn and real heights per frame.
struct Fall {
    std::vector<float> drawn, real;
};

Fall RunFall(Engine& engine, GameObject* ball, int frames) {
    Fall f;
    for (int i = 0; i < frames; ++i) {
        engine.Frame(kFrame);
        f.drawn.push_back(ball->GetTransform()->RenderMatrix()[3].y);
        f.real.push_back(ball->GetTransform()->Position().y);
    }
    return f;
}

class InterpolationTest : public PhysicsTest {
protected:
    GameObject* FallingBall(bool interpolate) {
        PhysicsSettings s = Physics::World().Settings();
        s.Gravity = glm::vec3(0.0f);
        Physics::ApplySettings(s);
        GameObject* ball = Ball({0, 50, 0});
        auto* rb = ball->GetComponent<Rigidbody>();
        rb->SetDrag(0.0f);
        rb->SetAngularDrag(0.0f);
        rb->SetInterpolate(interpolate);
        rb->SetVelocity({0.0f, -kSpeed, 0.0f});
        return ball;
    }
};

TEST_F(InterpolationTest, FallingBallIsDrawnMovingEvenlyEveryFrame) {
    GameObject* ball = FallingBall(true);
    Fall f = RunFall(engine, ball, 40);
    // From the second step on, every frame draws it a sixtieth of its speed further down.
    for (size_t i = 3; i < f.drawn.size(); ++i)
        EXPECT_NEAR(f.drawn[i - 1] - f.drawn[i], kSpeed * kFrame, 1e-4) << "frame " << i;
    // The physics is the same as without the flag: the body sits where its steps put it,
    // and the picture trails it by less than one step.
    for (size_t i = 3; i < f.drawn.size(); ++i) {
        EXPECT_GE(f.drawn[i], f.real[i] - 1e-4f);
        EXPECT_LE(f.drawn[i] - f.real[i], kSpeed * 0.02f + 1e-4f);
    }
}

TEST_F(InterpolationTest, WithoutTheFlagTheBallIsDrawnWhereItIsAndJumpsUnevenly) {
    GameObject* ball = FallingBall(false);
    Fall f = RunFall(engine, ball, 40);
    int still = 0;
    for (size_t i = 3; i < f.drawn.size(); ++i) {
        EXPECT_FLOAT_EQ(f.drawn[i], f.real[i]);
        if (std::abs(f.drawn[i - 1] - f.drawn[i]) < 1e-6f) ++still;
    }
    // Five steps to six frames: one frame in six shows no motion at all.
    EXPECT_GE(still, 5);
}

TEST_F(InterpolationTest, MovedByHandOrAtRestIsDrawnWhereItIs) {
    GameObject* ball = FallingBall(true);
    RunFall(engine, ball, 10);
    // Placed by the game after the steps (a dropped ball): drawn at once where it was put.
    ball->GetTransform()->SetPosition({1.0f, 20.0f, 0.0f});
    EXPECT_EQ(ball->GetTransform()->RenderMatrix()[3], glm::vec4(1.0f, 20.0f, 0.0f, 1.0f));
    // Stopped and asleep: later steps leave it alone, so the last blend is not replayed.
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetVelocity(glm::vec3(0.0f));
    rb->Sleep();
    RunFall(engine, ball, 6);
    const glm::vec3 at = ball->GetTransform()->Position();
    EXPECT_EQ(glm::vec3(ball->GetTransform()->RenderMatrix()[3]), at);
}

TEST_F(InterpolationTest, TurningBodyKeepsItsScaleAndTurnsPartWay) {
    PhysicsSettings s = Physics::World().Settings();
    s.Gravity = glm::vec3(0.0f);
    Physics::ApplySettings(s);
    GameObject* ball = Ball({0, 50, 0});
    ball->GetTransform()->SetLocalScale(glm::vec3(2.0f));
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetAngularDrag(0.0f);
    rb->SetInterpolate(true);
    rb->SetAngularVelocity({0.0f, 1.0f, 0.0f});
    for (int i = 0; i < 7; ++i) engine.Frame(kFrame);
    const glm::mat4 m = ball->GetTransform()->RenderMatrix();
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(glm::length(glm::vec3(m[c])), 2.0f, 1e-4f);
    // The drawn heading lies between the step's start and end.
    const float drawnAngle = std::atan2(m[0][2], m[0][0]);
    const glm::mat4 real = ball->GetTransform()->LocalToWorldMatrix();
    const float realAngle = std::atan2(real[0][2], real[0][0]);
    EXPECT_LT(std::abs(drawnAngle), std::abs(realAngle));
    EXPECT_GT(std::abs(drawnAngle), std::abs(realAngle) - 0.02f - 1e-4f);
}

}  // namespace
}  // namespace physics_test
