// Many bodies changing in one frame: they go, freeze or come back in one pass before the next step,
// with the same outcome as one at a time. Each case runs below and above the sizes from which the
// world takes the changes in one pass and pairs bodies moved together in one sweep.
#include "PhysicsFixture.h"

#include <algorithm>
#include <vector>

namespace physics_test {
namespace {

class BatchTest : public PhysicsTest, public ::testing::WithParamInterface<int> {
protected:
    /// Where the i-th of a case's bodies goes on the board: rows of 40, half a unit apart, the
    /// first row along z = 0 from x = -10, further rows `rowStep` behind it.
    static glm::vec2 Spot(int i, float rowStep = 0.5f) {
        return {static_cast<float>(i % 40) * 0.5f - 10.0f, static_cast<float>(i / 40) * rowStep};
    }
    /// A row of `n` balls resting on a board, each with a second ball resting on top of it.
    void Stacks(int n) {
        Board(0.0f, 0.2f, 40.0f);
        for (int i = 0; i < n; ++i) {
            const glm::vec2 at = Spot(i);
            lower.push_back(Ball({at.x, 0.12f, at.y}));
            upper.push_back(Ball({at.x, 0.36f, at.y}));
        }
        Steps(200);
    }
    std::vector<GameObject*> lower, upper;
};

TEST_P(BatchTest, BodiesDestroyedTogetherLeaveAtOnceAndWakeWhatRestedOnThem) {
    Stacks(GetParam());
    for (GameObject* top : upper) ASSERT_NEAR(top->GetTransform()->Position().y, 0.36f, 0.02f);
    const int before = World().BodyCount();
    for (GameObject* go : lower) DestroyImmediate(go);
    EXPECT_EQ(World().BodyCount(), before - GetParam());
    // A query in the same frame no longer finds them: a ray along the lower row meets nothing.
    EXPECT_FALSE(Physics::Raycast({-11.0f, 0.12f, 0}, {1, 0, 0}, 40.0f, 1u << kBallLayer));
    Steps(50);
    for (GameObject* top : upper) EXPECT_NEAR(top->GetTransform()->Position().y, 0.12f, 0.02f) << "fell to the board";
}

TEST_P(BatchTest, FrozenBodiesMoveWithTheirNewParentAndComeBackLoose) {
    Stacks(GetParam());
    GameObject* holder = GameObject::Create("Holder");
    for (GameObject* go : lower) {
        go->GetComponent<Rigidbody>()->SetIsKinematic(true);
        go->GetTransform()->SetParent(holder->GetTransform(), true);
    }
    Steps(5);
    for (GameObject* go : lower) EXPECT_NEAR(go->GetTransform()->Position().y, 0.12f, 1e-3f) << "held where it rested";
    holder->GetTransform()->SetPosition({0, 2, 0});
    Steps(20);
    for (GameObject* go : lower) {
        EXPECT_NEAR(go->GetTransform()->Position().y, 2.12f, 1e-3f) << "carried by its parent, not falling";
        EXPECT_NEAR(go->GetComponent<Rigidbody>()->Position().y, 2.12f, 1e-3f) << "the physics sees it there";
    }
    for (GameObject* go : lower) go->GetComponent<Rigidbody>()->SetIsKinematic(false);
    Steps(100);
    for (GameObject* go : lower) EXPECT_LT(go->GetTransform()->Position().y, 0.6f) << "loose again, it falls";
}

TEST_P(BatchTest, BodiesHeldStillKeepNoPairsAmongThemselvesAndRestWhereTheyAreLetGo) {
    Stacks(GetParam());
    GameObject* holder = GameObject::Create("Holder");
    for (auto* row : {&lower, &upper})
        for (GameObject* go : *row) {
            go->GetComponent<Rigidbody>()->SetIsKinematic(true);
            go->GetTransform()->SetParent(holder->GetTransform(), true);
        }
    // Lifted and put back just before they are let go, as the win show's board carries its riders.
    holder->GetTransform()->SetPosition({0, 0.5f, 0});
    Steps(1);
    holder->GetTransform()->SetPosition({0, 0, 0});
    Steps(1);
    // Held balls and the board never push each other: nothing is left for the narrowphase.
    EXPECT_EQ(World().PairCount(), 0);
    for (auto* row : {&lower, &upper})
        for (GameObject* go : *row) go->GetComponent<Rigidbody>()->SetIsKinematic(false);
    // Not one step sinking into what holds them.
    float lowest = 1.0f, lowestTop = 1.0f;
    for (int i = 0; i < 25; ++i) {
        Steps(1);
        for (GameObject* go : lower) lowest = std::min(lowest, go->GetTransform()->Position().y);
        for (GameObject* go : upper) lowestTop = std::min(lowestTop, go->GetTransform()->Position().y);
    }
    EXPECT_NEAR(lowest, 0.12f, 2e-3f) << "rests on the board";
    EXPECT_NEAR(lowestTop, 0.36f, 3e-3f) << "rests on its ball";
}

TEST_P(BatchTest, LayerChangesOfManyBodiesTakeEffectForTheNextCast) {
    Stacks(GetParam());
    for (GameObject* go : upper) go->SetLayer(kFlyLayer);
    for (GameObject* go : upper) {
        const glm::vec3 p = go->GetTransform()->Position();
        auto hit = Physics::SphereCast(p + glm::vec3(0, 1, 0), 0.05f, {0, -1, 0}, 5.0f, 1u << kBallLayer);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->point.y, 0.24f, 0.02f) << "the cast passes the moved ball and finds the one below";
    }
}

// Fast bodies keep predictive contacts outside the pair cache until the next step; bodies that go
// (or are rebuilt by a layer change) before it must take theirs along, or the next wake of what
// touched them reads freed memory (the sanitizer build catches it).
TEST_P(BatchTest, FastBodiesThatGoTakeTheirPredictiveContactsAlong) {
    GameObject* board = Board(0.0f, 0.2f, 40.0f);
    std::vector<GameObject*> dying, flying;
    for (int i = 0; i < GetParam(); ++i) {
        const glm::vec2 at = Spot(i, 3.0f);
        for (auto* list : {&dying, &flying}) {
            GameObject* go = Ball({at.x, 0.3f, at.y + (list == &dying ? -1.0f : 1.0f)});
            go->GetComponent<Rigidbody>()->SetVelocity({0, -40, 0});
            list->push_back(go);
        }
    }
    Steps(1);
    for (GameObject* go : dying) DestroyImmediate(go);
    for (GameObject* go : flying) go->SetLayer(kFlyLayer);
    board->GetTransform()->SetPosition({0, -0.05f, 0});  // raised: a wake of what touched it
    EXPECT_FALSE(Physics::Raycast({-11.0f, 0.12f, -1.0f}, {1, 0, 0}, 40.0f, 1u << kBallLayer));
    Steps(30);
    for (GameObject* go : flying) EXPECT_NEAR(go->GetTransform()->Position().y, 0.17f, 0.02f) << "rests on the raised board";
}

TEST_P(BatchTest, FastBodiesDestroyedBeforeTheNextStepLeaveNoContactBehind) {
    // Balls thrown at a board move more than their size per step, so the step keeps swept contacts
    // for them until the next one; destroying them and then moving the board must not reach them.
    GameObject* board = Board(0.0f, 0.2f, 40.0f);
    std::vector<GameObject*> balls;
    for (int i = 0; i < GetParam(); ++i) {
        const glm::vec2 at = Spot(i);
        balls.push_back(Ball({at.x, 0.3f, at.y}));
        balls.back()->GetComponent<Rigidbody>()->SetVelocity({0, -20.0f, 0});
    }
    Steps(1);
    for (GameObject* go : balls) DestroyImmediate(go);
    board->GetTransform()->SetPosition({0, -0.2f, 0});
    EXPECT_FALSE(Physics::Raycast({-11.0f, 0.12f, 0}, {1, 0, 0}, 40.0f, 1u << kBallLayer));
    Steps(2);
    EXPECT_EQ(World().BodyCount(), 1);
}

TEST_P(BatchTest, BodiesCarriedTogetherMeetWhatTheyAreCarriedInto) {
    Board(0.0f, 0.2f, 40.0f);
    GameObject* sleeper = Ball({0, 0.12f, 5.0f});
    Steps(100);
    ASSERT_EQ(World().AwakeCount(), 0);
    GameObject* holder = GameObject::Create("Holder");
    for (int i = 0; i < GetParam(); ++i) {
        const glm::vec2 at = Spot(i, -0.5f);
        GameObject* rider = Ball({at.x, 1.0f, at.y - 3.0f});
        rider->GetComponent<Rigidbody>()->SetIsKinematic(true);
        rider->GetTransform()->SetParent(holder->GetTransform(), true);
    }
    Steps(2);
    // In one frame the load comes down with its first rider just beside the sleeping ball.
    holder->GetTransform()->SetPosition({10.1f, -0.88f, 8.0f});
    Steps(10);
    const glm::vec3 p = sleeper->GetTransform()->Position();
    EXPECT_GT(glm::length(glm::vec2(p.x, p.z - 5.0f)), 0.05f) << "pushed aside by the rider that came down on it";
}

// Below and above the size from which bodies leave in one pass, and from which bodies moved
// together are paired in one sweep.
INSTANTIATE_TEST_SUITE_P(Sizes, BatchTest, ::testing::Values(3, 40, 160));

}  // namespace
}  // namespace physics_test
