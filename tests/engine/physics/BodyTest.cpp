#include "PhysicsFixture.h"

#include "engine/assets/PhysicMaterial.h"
#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"

#include <memory>
#include <string>
#include <vector>

namespace physics_test {
namespace {

TEST_F(PhysicsTest, FreeFallFollowsGravity) {
    GameObject* ball = Ball({0, 20, 0});
    Steps(50);
    auto* rb = ball->GetComponent<Rigidbody>();
    const float fallen = 20.0f - ball->GetTransform()->Position().y;
    EXPECT_NEAR(rb->Velocity().y, -9.81f, 0.0981f);
    // A 50 Hz semi-implicit Euler step leads the analytic 4.905 by g·dt·t/2 ≈ 2%.
    EXPECT_NEAR(fallen, 4.905f, 0.025f * 4.905f);
    // Tightens the lower side, because the band above starts at 4.78. An explicit Euler step,
    // which moves before it gains speed, would fall about 4.81 in this second; that fits the band
    // but fails here.
    EXPECT_GT(fallen, 4.905f * 0.99f);
}

TEST_F(PhysicsTest, BallComesToRestOnBoardAndSleeps) {
    Board();
    GameObject* ball = Ball({0.3f, 1.0f, -0.2f});
    // Five seconds leave time for the 0.88 m drop, the settling and falling asleep. The resting
    // height is the ball's radius, 0.12, above the board's top at y = 0.
    Steps(250);
    const glm::vec3 p = ball->GetTransform()->Position();
    EXPECT_NEAR(p.y, 0.12f, 0.01f);
    EXPECT_NEAR(p.x, 0.3f, 0.02f);
    EXPECT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
}

TEST_F(PhysicsTest, ASmallBodySleepsOnceItsSurfaceTurnsSlowerThanTheLinearThreshold) {
    // Starts from the settings in force: ApplySettings gets a whole set, and a fresh one would
    // lack the layer names the fixture gave.
    PhysicsSettings s = World().Settings();
    s.SphereRollingFriction = 0.0f;  // nothing slows the spins down
    Physics::ApplySettings(s);
    Board();
    // Both spin in place at 1 rad/s: the gem's surface moves 3 cm/s, the big ball's 40 cm/s.
    GameObject* gem = Ball({-1.0f, 0.03f, 0}, 0.03f);
    GameObject* big = Ball({1.0f, 0.4f, 0}, 0.4f);
    // With rolling friction and angular drag both at zero the spins last, so the big ball cannot
    // fall asleep merely because it has slowed down.
    for (GameObject* go : {gem, big}) go->GetComponent<Rigidbody>()->SetAngularDrag(0.0f);
    Steps(2);
    for (GameObject* go : {gem, big}) go->GetComponent<Rigidbody>()->SetAngularVelocity({0, 1, 0});
    // Both turn at the same rate, so a threshold on angular speed alone would treat them alike.
    // The two checks hold together only if surface speed, radius times rate, counts: 0.03 m/s has
    // to pass as still and 0.4 m/s must not.
    Steps(50);
    EXPECT_TRUE(gem->GetComponent<Rigidbody>()->IsSleeping());
    EXPECT_FALSE(big->GetComponent<Rigidbody>()->IsSleeping()) << "turning faster than its surface may";
}

TEST_F(PhysicsTest, StackedBallsDoNotSinkIntoEachOther) {
    Board();
    // A narrow pit, so that a few dozen balls pile up in layers.
    for (int side = 0; side < 4; ++side) {
        GameObject* wall = GameObject::Create("Wall");
        const float o = 0.45f;
        wall->GetTransform()->SetPosition(side < 2 ? glm::vec3(side ? o : -o, 0.5f, 0)
                                                   : glm::vec3(0, 0.5f, side == 3 ? o : -o));
        wall->AddComponent<BoxCollider>()->SetSize(side < 2 ? glm::vec3(0.1f, 1, 1) : glm::vec3(1, 1, 0.1f));
    }
    std::vector<GameObject*> balls;
    for (int i = 0; i < 36; ++i)
        balls.push_back(Ball({(i % 3) * 0.26f - 0.26f, 0.2f + (i / 9) * 0.3f, (i / 3 % 3) * 0.26f - 0.26f}));
    Steps(300);
    for (size_t i = 0; i < balls.size(); ++i)
        for (size_t j = i + 1; j < balls.size(); ++j) {
            const float d = glm::length(balls[i]->GetTransform()->Position() - balls[j]->GetTransform()->Position());
            EXPECT_GT(d, 0.24f * 0.95f) << i << " and " << j;
        }
    for (GameObject* b : balls) EXPECT_GT(b->GetTransform()->Position().y, 0.12f - 0.01f);
}

TEST_F(PhysicsTest, DynamicBodyWritesPoseIntoParentedTransform) {
    Board();
    GameObject* parent = GameObject::Create("Roster");
    parent->GetTransform()->SetPosition({1, 0, 0});
    GameObject* ball = Ball({1.5f, 0.5f, 0});
    ball->GetTransform()->SetParent(parent->GetTransform(), true);
    Steps(100);
    EXPECT_NEAR(ball->GetTransform()->Position().x, 1.5f, 0.01f);
    // World x stays 1.5 under a parent at x = 1, so local x must be 0.5. A world pose written
    // straight into the local one would put the ball at world x = 2.5.
    EXPECT_NEAR(ball->GetTransform()->LocalPosition().x, 0.5f, 0.01f);
    EXPECT_NEAR(ball->GetTransform()->Position().y, 0.12f, 0.01f);
}

TEST_F(PhysicsTest, GravitySwitchAndVelocityWrite) {
    GameObject* ball = Ball({0, 5, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    Steps(1);
    rb->SetUseGravity(false);
    rb->SetVelocity({0, 10, 0});
    Steps(10);
    EXPECT_NEAR(rb->Velocity().y, 10.0f, 1e-3f);
    // The one step under gravity reaches 9.81 * 0.02 m/s and moves the ball down by that times
    // 0.02, hence 9.81 * 0.0004. Ten steps at 10 m/s then add 2 m.
    EXPECT_NEAR(ball->GetTransform()->Position().y, 5.0f - 9.81f * 0.0004f + 2.0f, 0.01f);
    rb->SetUseGravity(true);
    Steps(10);
    EXPECT_NEAR(rb->Velocity().y, 10.0f - 9.81f * 0.2f, 1e-2f);
}

TEST_F(PhysicsTest, BouncesOnlyWhenTheMaterialSays) {
    for (bool bouncy : {false, true}) {
        GameObject* board = Board(0.0f, 0.2f, 2.0f);
        GameObject* ball = Ball({0, 1.0f, 0});
        if (bouncy) {
            auto mat = std::make_shared<PhysicMaterial>();
            // The material goes on the board alone; the ball keeps its default, so the combine
            // mode decides whether the 0.8 comes through.
            mat->Bounciness = 0.8f;
            mat->BounceCombine = PhysicMaterialCombine::Maximum;
            board->GetComponent<BoxCollider>()->SetSharedMaterial(mat);
        }
        // Highest point above the resting height once the ball has reached the board; pushing out of
        // the first step's overlap is no bounce.
        float maxRise = 0.0f;
        bool landed = false;
        for (int i = 0; i < 100; ++i) {
            Steps(1);
            const float y = ball->GetTransform()->Position().y;
            // Latches once the ball is low. Without it the drop itself would count as a rise,
            // since the ball starts 0.88 above its resting height.
            landed |= y < 0.2f;
            if (landed) maxRise = std::max(maxRise, y - 0.12f);
        }
        if (bouncy) EXPECT_GT(maxRise, 0.3f);
        // Bullet pushes a ball out of its first overlap with a few centimetres of hop at 4 m/s.
        else EXPECT_LT(maxRise, 0.08f);
        // Both go before the next pass, which builds its board and ball in the same places.
        DestroyImmediate(board);
        DestroyImmediate(ball);
    }
}

TEST_F(PhysicsTest, RescaledColliderTakesEffectByNextQuery) {
    GameObject* board = Board(0.0f, 0.2f, 2.0f);
    auto hit = Physics::Raycast({0, 1, 0}, {0, -1, 0}, 5.0f, LayerMask::GetMask({"Region"}));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 1.0f, 1e-3f);
    // The board is centred at y = -0.1: halving its height lowers the top to -0.05.
    board->GetTransform()->SetLocalScale({1, 0.5f, 1});
    // No step has run since the rescale, so the query itself has to see the new shape.
    hit = Physics::Raycast({0, 1, 0}, {0, -1, 0}, 5.0f, LayerMask::GetMask({"Region"}));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 1.05f, 1e-3f);
    // Spheres scale by their largest axis.
    GameObject* ball = Ball({3, 0, 0}, 0.5f);
    ball->GetComponent<Rigidbody>()->SetIsKinematic(true);
    ball->GetTransform()->SetLocalScale({1, 3, 1});
    hit = Physics::Raycast({3, 5, 0}, {0, -1, 0}, 10.0f, 1u << kBallLayer);
    ASSERT_TRUE(hit);
    // The largest axis, 3, turns radius 0.5 into 1.5, so a ray from y = 5 meets the top at 1.5
    // after 3.5.
    EXPECT_NEAR(hit->distance, 3.5f, 1e-3f);
}

TEST_F(PhysicsTest, ActivationAndDestroyAddAndRemoveBodies) {
    Board();
    GameObject* ball = Ball({0, 0.12f, 0});
    Steps(1);
    EXPECT_EQ(World().BodyCount(), 2);
    ball->SetActive(false);
    // The queries here follow each change without a step, so a body that left or returned only at
    // the next step would fail them.
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, -1, 0}, 2.0f, 1u << kBallLayer));
    EXPECT_EQ(World().BodyCount(), 1);
    ball->SetActive(true);
    EXPECT_TRUE(Physics::Raycast({0, 1, 0}, {0, -1, 0}, 2.0f, 1u << kBallLayer));
    DestroyImmediate(ball);
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, -1, 0}, 2.0f, 1u << kBallLayer));
    Steps(1);
    EXPECT_EQ(World().BodyCount(), 1);
}

TEST_F(PhysicsTest, DeactivatingAParentRemovesChildBodies) {
    GameObject* holder = GameObject::Create("Bead");
    GameObject* ball = Ball({0, 1, 0});
    ball->GetTransform()->SetParent(holder->GetTransform(), true);
    holder->SetActive(false);
    Steps(5);
    // Five steps of free fall would lower the ball by about 6 cm; the tiny tolerance shows that it
    // was not simulated at all.
    EXPECT_NEAR(ball->GetTransform()->Position().y, 1.0f, 1e-6f);
    holder->SetActive(true);
    Steps(5);
    EXPECT_LT(ball->GetTransform()->Position().y, 1.0f);
}

TEST_F(PhysicsTest, MeshColliderFromRawArraysHoldsABall) {
    GameObject* ground = GameObject::Create("Ground");
    // Two triangles of a square at y = 0, wound so their normal points up.
    ground->AddComponent<MeshCollider>()->SetTriangles({{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}}, {0, 2, 1, 0, 3, 2});
    // Dropped at x = z, on the diagonal the two triangles share, so the seam between them has to
    // hold the ball.
    GameObject* ball = Ball({0.5f, 1.0f, 0.5f});
    Steps(150);
    EXPECT_NEAR(ball->GetTransform()->Position().y, 0.12f, 0.015f);
}

TEST_F(PhysicsTest, MeshColliderWithBadIndexLogsAndSkipsTheTriangle) {
    // Opened before the mesh is set and read after the ray, so the error is caught whether it is
    // logged when the triangles are set or when the shape is first needed.
    LogCapture log;
    GameObject* ground = GameObject::Create("Ground");
    // With three vertices, index 7 spoils the second triangle. The first covers the half where x
    // >= z, which is where the ray at (1, -1) comes down.
    ground->AddComponent<MeshCollider>()->SetTriangles({{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}}, {0, 2, 1, 0, 7, 2});
    EXPECT_TRUE(Physics::Raycast({1, 1, -1}, {0, -1, 0}, 2.0f));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "names a vertex past"));
}

// Small fill objects must never pass a thin board, whatever their drop point.
TEST_F(PhysicsTest, SmallFastSpheresDoNotTunnelThroughThinBoard) {
    // After a 3 m fall the balls do about 7.7 m/s, or 15 cm a step: nearly twice their diameter of
    // 8 cm and most of the board's thickness.
    Board(0.0f, 0.2f, 40.0f);
    int below = 0, total = 0;
    for (int round = 0; round < 10; ++round) {
        std::vector<GameObject*> drops;
        for (int i = 0; i < 100; ++i) {
            // A 10 by 10 grid, 1.5 apart so that the balls keep clear of each other, shifted a
            // little each round to try new drop points.
            const float x = static_cast<float>(i % 10) * 1.5f - 7.0f + 0.013f * round;
            const float z = static_cast<float>(i / 10) * 1.5f - 7.0f + 0.007f * round;
            GameObject* go = Ball({x, 3.0f + 0.01f * (i % 7), z}, 0.04f);
            go->GetTransform()->SetLocalEulerAngles({13.0f * i, 7.0f * round, 0});
            drops.push_back(go);
        }
        Steps(60);
        for (GameObject* go : drops) {
            // A resting centre is at y = 0.04, so a ball stuck inside the board counts as below
            // just like one that fell through.
            below += go->GetTransform()->Position().y < 0.0f;
            ++total;
            DestroyImmediate(go);
        }
    }
    EXPECT_EQ(total, 1000);
    EXPECT_EQ(below, 0);
}

/// Notes its FixedUpdate, and the ball's height then, in a shared journal.
class StepWatcher : public Behaviour {
public:
    // Both pointers are borrowed from the test and used unchecked in FixedUpdate, so they must be
    // set before the first step.
    std::vector<std::string>* journal = nullptr;
    Transform* ball = nullptr;

protected:
    void FixedUpdate() override { journal->push_back("FixedUpdate y=" + std::to_string(ball->Position().y)); }
};

// The routine runs between FixedUpdate and the physics step: what it places is simulated in that step.
TEST_F(PhysicsTest, ARoutineWaitingForThePhysicsStepPlacesABodyThatStepSimulates) {
    GameObject* ball = Ball({0, 0, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    std::vector<std::string> journal;
    auto* watcher = GameObject::Create("Watcher")->AddComponent<StepWatcher>();
    watcher->journal = &journal;
    watcher->ball = ball->GetTransform();
    // The lambda takes its pointers as parameters because a coroutine copies those into its own
    // frame. Captures would stay in the temporary lambda, which is gone by the time the routine
    // resumes.
    watcher->StartRoutine([](GameObject* ball, std::vector<std::string>* journal) -> Routine {
        co_await WaitForFixedUpdate{};
        journal->push_back("routine");
        ball->GetTransform()->SetPosition({0, 5, 0});
        ball->GetComponent<Rigidbody>()->SetVelocity({0, 0, 5});
    }(ball, &journal));

    Steps(1);
    // The height 0 in the first entry proves that FixedUpdate ran before the routine moved the
    // ball to y = 5.
    EXPECT_EQ(journal, (std::vector<std::string>{"FixedUpdate y=0.000000", "routine"}));
    EXPECT_NEAR(ball->GetTransform()->Position().y, 5.0f, 1e-4f) << "the step started from where the routine put it";
    EXPECT_NEAR(ball->GetTransform()->Position().z, 5.0f * 0.02f, 1e-4f) << "and moved it in that same step";
    EXPECT_NEAR(rb->Position().z, 5.0f * 0.02f, 1e-4f);
}

}  // namespace
}  // namespace physics_test
