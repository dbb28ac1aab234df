// Bodies that settle: held still where they come to rest, each on its own, until let go.
#include "PhysicsFixture.h"

#include "engine/assets/PhysicMaterial.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace physics_test {
namespace {

constexpr float kGem = 0.036f;

class SettleTest : public PhysicsTest {
protected:
    GameObject* Gem(const glm::vec3& at) {
        GameObject* go = Ball(at, kGem);
        go->GetComponent<Rigidbody>()->SetSettles(true);
        return go;
    }
    static Rigidbody* Body(GameObject* go) { return go->GetComponent<Rigidbody>(); }
    static std::shared_ptr<PhysicMaterial> Bouncy() {
        auto mat = std::make_shared<PhysicMaterial>();
        mat->Bounciness = 0.6f;
        mat->BounceCombine = PhysicMaterialCombine::Maximum;
        return mat;
    }
};

TEST_F(SettleTest, ASettledBodyStaysWhereItCameToRestWhateverHitsIt) {
    Board();
    GameObject* gem = Gem({0, 0.5f, 0});
    Steps(60);
    ASSERT_TRUE(Body(gem)->IsSettled());
    EXPECT_TRUE(Body(gem)->IsSleeping());
    const glm::vec3 rest = gem->GetTransform()->Position();
    EXPECT_NEAR(rest.y, kGem, 0.005f);

    // A body of its size sent into it at 3 m/s bounces off; the gem does not move at all.
    GameObject* other = Ball({-1.0f, kGem, 0}, kGem);
    Steps(1);
    Body(other)->SetVelocity({3.0f, 0, 0});
    Steps(40);
    EXPECT_EQ(gem->GetTransform()->Position(), rest);
    EXPECT_LT(other->GetTransform()->Position().x, rest.x);
    EXPECT_TRUE(Body(gem)->IsSettled());
}

// The top of a bounce is slow for a step or two; only a body that has rested for the settling time
// settles, and on a bouncy board a settling body still bounces.
TEST_F(SettleTest, ABouncingBodySettlesOnlyOnceItLiesOnTheBoard) {
    GameObject* board = Board(0.0f, 0.02f);
    board->GetComponent<BoxCollider>()->SetSharedMaterial(Bouncy());
    GameObject* gem = Gem({0, 1.6f, 0});
    float highestAfterLanding = 0.0f, settledAt = -1.0f;
    bool landed = false;
    for (int step = 0; step < 300 && settledAt < 0.0f; ++step) {
        Steps(1);
        const float y = gem->GetTransform()->Position().y;
        landed = landed || y < kGem + 0.01f;
        if (landed) highestAfterLanding = std::max(highestAfterLanding, y);
        if (Body(gem)->IsSettled()) settledAt = y;
    }
    EXPECT_GT(highestAfterLanding, 0.2f) << "it bounced";
    ASSERT_GE(settledAt, 0.0f) << "it settled";
    EXPECT_NEAR(settledAt, kGem, 0.005f);
}

// A body waits while a dynamic body it touches may still move (one that does not settle always may);
// the rest of a row does not wait on it.
TEST_F(SettleTest, OnlyTheBodiesTouchingABodyThatMayMoveWait) {
    Board();
    std::vector<GameObject*> row;
    for (int i = 0; i < 8; ++i) row.push_back(Gem({2.0f * kGem * static_cast<float>(i), kGem, 0}));
    // A ball lying on the board against the first gem (their centres 0.156 apart).
    GameObject* ball = Ball({-0.130f, 0.12f, 0});
    Steps(100);
    EXPECT_FALSE(Body(row[0])->IsSettled()) << "it touches the ball";
    for (size_t i = 1; i < row.size(); ++i) EXPECT_TRUE(Body(row[i])->IsSettled()) << i;
    DestroyImmediate(ball);
    Steps(20);
    EXPECT_TRUE(Body(row[0])->IsSettled());
}

// Held still even with nothing under it, until it is let go: then it falls.
TEST_F(SettleTest, ALetGoBodyFallsAgain) {
    const std::vector<std::string> ways{"SetSettles(false)", "WakeUp", "moved transform"};
    for (const std::string& way : ways) {
        GameObject* board = Board();
        GameObject* gem = Gem({0, 0.3f, 0});
        Steps(60);
        ASSERT_TRUE(Body(gem)->IsSettled()) << way;
        DestroyImmediate(board);
        Steps(20);
        const float held = gem->GetTransform()->Position().y;
        EXPECT_NEAR(held, kGem, 0.005f) << way << ": held in the air";
        if (way == ways[0]) Body(gem)->SetSettles(false);
        if (way == ways[1]) Body(gem)->WakeUp();
        if (way == ways[2]) gem->GetTransform()->SetPosition({0, 1.0f, 0});
        Steps(25);
        EXPECT_FALSE(Body(gem)->IsSettled()) << way;
        const float start = way == ways[2] ? 1.0f : held;
        EXPECT_LT(gem->GetTransform()->Position().y, start - 0.5f) << way << ": falls from where it was";
        DestroyImmediate(gem);
    }
}

// Settling bodies are swept only once a step and only against what does not move: a rain of small
// fast ones still never passes a board of two centimetres.
TEST_F(SettleTest, FastSettlingBodiesDoNotPassAThinBoard) {
    GameObject* board = Board(0.0f, 0.02f, 40.0f);
    board->GetComponent<BoxCollider>()->SetSharedMaterial(Bouncy());
    std::vector<GameObject*> drops;
    for (int i = 0; i < 400; ++i) {
        const float x = static_cast<float>(i % 20) * 0.5f - 5.0f + 0.01f * static_cast<float>(i % 3);
        const float z = static_cast<float>(i / 20) * 0.5f - 5.0f;
        // Some fall onto others already lying there.
        drops.push_back(Gem({x, 1.6f + 0.4f * static_cast<float>(i % 5), z}));
        if (i % 5 == 0) drops.push_back(Gem({x + 0.02f, 2.8f, z}));
    }
    Steps(150);
    int below = 0, settled = 0;
    for (GameObject* go : drops) {
        below += go->GetTransform()->Position().y < 0.0f;
        settled += Body(go)->IsSettled();
    }
    EXPECT_EQ(below, 0);
    EXPECT_GT(settled, static_cast<int>(drops.size()) * 9 / 10);
}

// A settling body faster than its own size a step is swept against the settled ones too: it lands
// on one lying in its way rather than passing through it to the board.
TEST_F(SettleTest, AFastSettlingBodyLandsOnASettledOneInItsWay) {
    Board();
    GameObject* below = Gem({0, 0.2f, 0});
    Steps(60);
    ASSERT_TRUE(Body(below)->IsSettled());
    const glm::vec3 rest = below->GetTransform()->Position();
    GameObject* drop = Gem({0, 0.5f, 0});
    Steps(1);
    Body(drop)->SetVelocity({0, -15.0f, 0});  // 30 cm a step, four times the two gems across
    float lowest = 1.0f;
    for (int step = 0; step < 4; ++step) {
        Steps(1);
        lowest = std::min(lowest, drop->GetTransform()->Position().y);
    }
    EXPECT_GT(lowest, rest.y + 1.5f * kGem) << "it stopped on top";
    EXPECT_EQ(below->GetTransform()->Position(), rest);
}

}  // namespace
}  // namespace physics_test
