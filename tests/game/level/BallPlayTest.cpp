// The ball play on the real Level_1: the bead catches only balls of its current kind and lets
// them go twenty a physics step, to fall from just above it onto the spot below; balls that fall
// off are removed and half a kind lost fails the level; the finger moves the bead within its
// corners and not through the interface.
#include "LevelRun.h"

#include "flow/EventManager.h"
#include "flow/GameEvents.h"

#include "engine/assets/Template.h"
#include "engine/physics/LayerMask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace engine;
using level::LevelRun;

namespace {

// A level being played, with the finger up and the bead at its start.
class BallPlay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.StartGame());
        ASSERT_TRUE(run.Play());
        run.RunSeconds(0.5);
        bead = Bead::Instance();
        roster = BallMgr::Instance();
    }
    std::vector<Ball*> BallsOf(BallType kind) {
        std::vector<Ball*> out;
        for (const auto& ref : roster->Balls())
            if (Ball* b = ref.Get(); b && b->BallType() == kind) out.push_back(b);
        return out;
    }
    /// Lays a ball at rest on the board at (x, z).
    static void Lay(Ball* ball, float x, float z) {
        ball->GetTransform()->SetPosition({x, 0.2f, z});
        ball->Rigidbody()->SetVelocity(glm::vec3(0.0f));
    }
    bool Held(Ball* ball) {
        for (const auto& ref : bead->HeldBalls())
            if (ref.Get() == ball) return true;
        return false;
    }
    /// Holds 45 balls in the bead with the finger down: every Left ball, then Right balls up to
    /// 45, cloned from the level's own template where the level has fewer.
    std::vector<Ball*> HoldFortyFive() {
        std::vector<Ball*> right = BallsOf(BallType::Right);
        const size_t rightNeeded = 45 - BallsOf(BallType::Left).size();
        for (const BallDataItem& row : roster->BallDataItems())
            while (row.BallType == BallType::Right && right.size() < rightNeeded) {
                GameObject* go = Instantiate(*row.Template);
                go->GetTransform()->SetParent(roster->GetTransform(), true);
                go->GetTransform()->SetPosition({1.0f, 0.2f, 0.0f});
                right.push_back(go->GetComponent<Ball>());
            }
        right.resize(rightNeeded);
        run.Host().Press(kFree.x, kFree.y);
        for (BallType kind : {BallType::Left, BallType::Right}) {
            Tool::EventManager::TriggerEvent(UISwitchColor(kind));
            std::vector<Ball*> balls = kind == BallType::Left ? BallsOf(kind) : right;
            for (size_t i = 0; i < balls.size(); i += 3) {
                for (size_t j = i; j < i + 3 && j < balls.size(); ++j) Lay(balls[j], 0.0f, 0.0f + 0.3f * (j - i) - 0.3f);
                run.GetEngine().Frame(0.02);
                run.GetEngine().Frame(0.02);
            }
        }
        run.RunSeconds(1.0);
        EXPECT_EQ(bead->HeldBalls().size(), 45u);
        std::vector<Ball*> held;
        for (const auto& ref : bead->HeldBalls()) held.push_back(ref.Get());
        return held;
    }
    // Screen spots clear of the level panel's buttons.
    static constexpr glm::vec2 kFree{375.0f, 700.0f};

    LevelRun run;
    Bead* bead = nullptr;
    BallMgr* roster = nullptr;
};

TEST_F(BallPlay, TheBeadCatchesOnlyBallsOfItsKindAndHidesThemInside) {
    // Two balls of each kind on a ring right under the bead.
    std::vector<Ball*> left = BallsOf(BallType::Left), right = BallsOf(BallType::Right);
    Lay(left[0], 0.2f, 0.0f);
    Lay(left[1], -0.2f, 0.0f);
    Lay(right[0], 0.0f, 0.2f);
    Lay(right[1], 0.0f, -0.2f);
    run.RunSeconds(0.3);

    run.Host().Press(kFree.x, kFree.y);
    run.RunSeconds(1.0);
    EXPECT_EQ(bead->HeldBalls().size(), 2u);
    for (Ball* b : {left[0], left[1]}) {
        EXPECT_TRUE(Held(b));
        EXPECT_FALSE(b->GetGameObject()->ActiveSelf()) << "arrived and hidden in the bead";
        EXPECT_EQ(b->GetGameObject()->Layer(), LayerMask::NameToLayer("Default"));
    }
    for (Ball* b : {right[0], right[1]}) {
        EXPECT_FALSE(Held(b));
        EXPECT_TRUE(b->GetGameObject()->ActiveSelf());
        EXPECT_EQ(b->GetGameObject()->Layer(), LayerMask::NameToLayer("RightBall"));
        EXPECT_LT(b->CenterPos().y, 0.5f) << "still on the board";
    }

    // Switching the kind keeps what is held; the other kind is caught from now on.
    Tool::EventManager::TriggerEvent(UISwitchColor(BallType::Right));
    run.RunSeconds(1.0);
    EXPECT_EQ(bead->HeldBalls().size(), 4u);
    EXPECT_TRUE(Held(left[0]) && Held(right[0]) && Held(right[1]));

    // On release every held ball falls again as a free ball of its own kind.
    run.Host().Release(kFree.x, kFree.y);
    run.RunSeconds(1.5);
    EXPECT_TRUE(bead->HeldBalls().empty());
    for (Ball* b : {left[0], left[1], right[0], right[1]}) {
        EXPECT_TRUE(b->GetGameObject()->ActiveSelf());
        EXPECT_EQ(b->GetTransform()->Parent(), roster->GetTransform());
        EXPECT_EQ(b->GetGameObject()->Layer(),
                  LayerMask::NameToLayer(b->BallType() == BallType::Left ? "LeftBall" : "RightBall"));
        EXPECT_LT(b->CenterPos().y, 0.5f) << "fell back to the board";
    }
}

TEST_F(BallPlay, FortyFiveHeldBallsAreLetGoTwentyAPhysicsStep) {
    std::vector<Ball*> held = HoldFortyFive();
    ASSERT_EQ(held.size(), 45u);
    auto active = [&] {
        int n = 0;
        for (Ball* b : held) n += b->GetGameObject()->ActiveSelf();
        return n;
    };
    EXPECT_EQ(active(), 0);

    // One physics step a frame: the release frame lets go of the first twenty.
    run.Host().Release(kFree.x, kFree.y);
    std::vector<int> afterFrame;
    for (int i = 0; i < 4; ++i) {
        run.GetEngine().Frame(0.02);
        afterFrame.push_back(active());
    }
    EXPECT_EQ(afterFrame, (std::vector<int>{20, 40, 45, 45}));
    EXPECT_TRUE(bead->HeldBalls().empty());
}

// The batches of a drop are a physics step's time apart whatever the frame rate: frames shorter
// than a step must not bring two batches a frame apart, nor long ones two in one frame.
class DropPace : public BallPlay, public ::testing::WithParamInterface<double> {};

TEST_P(DropPace, BatchesComeAPhysicsStepTimeApart) {
    std::vector<Ball*> held = HoldFortyFive();
    ASSERT_EQ(held.size(), 45u);
    const double frame = GetParam();
    run.Host().Release(kFree.x, kFree.y);
    std::vector<double> batchTimes;
    double time = 0.0;
    int before = 0;
    for (int i = 0; i < 20 && before < 45; ++i) {
        run.GetEngine().Frame(frame);
        int now = 0;
        for (Ball* b : held) now += b->GetGameObject()->ActiveSelf();
        // More than one batch in a frame shows as a jump past twenty.
        for (int batch = before / 20; batch < (now + 19) / 20; ++batch) batchTimes.push_back(time);
        before = now;
        time += frame;
    }
    ASSERT_EQ(before, 45);
    ASSERT_EQ(batchTimes.size(), 3u);
    for (size_t i = 1; i < batchTimes.size(); ++i)
        EXPECT_GE(batchTimes[i] - batchTimes[i - 1], 0.02 - 1e-6) << "batch " << i << " at " << frame << " s a frame";
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, DropPace, ::testing::Values(1.0 / 60.0, 0.05, 0.01));

TEST_F(BallPlay, ReleasedBallsFallFromJustAboveTheBeadAndLandUnderIt) {
    // The bead carries 40 Left balls (the level's own and clones of its template) to the middle of
    // the Left region, close to the sorted Right balls beside it, and lets them go: three batches.
    std::vector<Ball*> left = BallsOf(BallType::Left), right = BallsOf(BallType::Right);
    for (const BallDataItem& row : roster->BallDataItems())
        while (row.BallType == BallType::Left && left.size() < 40) {
            GameObject* go = Instantiate(*row.Template);
            go->GetTransform()->SetParent(roster->GetTransform(), true);
            go->GetTransform()->SetPosition({-1.5f, 0.2f, 2.5f});
            left.push_back(go->GetComponent<Ball>());
        }
    for (size_t i = 0; i < right.size(); ++i) Lay(right[i], 0.45f + 0.3f * (i % 4), -1.2f + 0.3f * (i / 4));
    run.Host().Press(kFree.x, kFree.y);
    run.Drag(kFree, run.BeadDrag({-0.8f, 0.0f}), 10);
    const glm::vec3 aim = bead->GetTransform()->Position();
    ASSERT_LT(aim.x, -0.6f) << "over the Left region";
    // One at a time under the bead, each caught before the next comes, so that none is pushed away.
    for (Ball* b : left) {
        Lay(b, aim.x, aim.z);
        for (int frame = 0; frame < 50 && !Held(b); ++frame) run.GetEngine().Frame(0.02);
    }
    run.RunSeconds(1.0);
    ASSERT_EQ(bead->HeldBalls().size(), left.size());
    std::vector<glm::vec3> rightBefore;
    for (Ball* b : right) rightBefore.push_back(b->CenterPos());

    run.Host().Release(kFree.x + run.BeadDrag({-0.8f, 0.0f}).x, kFree.y);
    // Where each ball was first seen after the release, and the highest it went after.
    std::vector<glm::vec3> letGo(left.size());
    std::vector<float> highest(left.size(), -1e9f);
    auto sideways = [&aim](glm::vec3 p) { return std::hypot(p.x - aim.x, p.z - aim.z); };
    for (int frame = 0; frame < 150; ++frame) {
        run.GetEngine().Frame(0.02);
        for (size_t i = 0; i < left.size(); ++i) {
            if (!left[i]->GetGameObject()->ActiveSelf()) continue;
            const glm::vec3 p = left[i]->CenterPos();
            if (highest[i] == -1e9f) letGo[i] = p;
            highest[i] = std::max(highest[i], p.y);
        }
    }
    float widest = 0.0f;
    for (size_t i = 0; i < left.size(); ++i) {
        const glm::vec3 at = left[i]->CenterPos();
        widest = std::max(widest, sideways(letGo[i]));
        EXPECT_GT(letGo[i].y, aim.y) << "ball " << i << " let go above the bead";
        EXPECT_LE(highest[i], letGo[i].y + 1e-3f) << "ball " << i << " rose after it was let go";
        // Nothing pushes it on the way down or on landing: at most a roll of a ball's width.
        EXPECT_LT(sideways(at), sideways(letGo[i]) + 0.25f) << "ball " << i << " landed away from the aim";
        EXPECT_LT(at.y, 0.5f) << "ball " << i << " still on the board";
    }
    EXPECT_LT(widest, 1.2f) << "forty balls let go close round the bead";
    for (size_t i = 0; i < right.size(); ++i)
        EXPECT_LT(glm::distance(right[i]->CenterPos(), rightBefore[i]), 0.05f) << "sorted Right ball " << i << " knocked";
}

TEST_F(BallPlay, ABallBelowTheBoardIsRemovedAndHalfAKindLostFailsTheLevel) {
    std::vector<Ball*> left = BallsOf(BallType::Left);
    const int spawned = roster->OriginCount(BallType::Left);
    const int half = spawned / 2;
    ASSERT_EQ(static_cast<int>(left.size()), spawned);
    for (int i = 0; i < spawned - half - 1; ++i) left[i]->GetTransform()->SetPosition({0.0f, -2.5f, 0.0f});
    run.RunSeconds(0.2);
    EXPECT_EQ(roster->CurPlaneCount(BallType::Left), half + 1);
    EXPECT_EQ(BallsOf(BallType::Left).size(), static_cast<size_t>(half + 1)) << "removed from play and destroyed";
    EXPECT_EQ(run.State(), GameState::LevelPlaying);

    left[spawned - half - 1]->GetTransform()->SetPosition({0.0f, -2.5f, 0.0f});
    run.RunSeconds(0.2);
    EXPECT_EQ(roster->CurPlaneCount(BallType::Left), half);
    EXPECT_EQ(run.State(), GameState::LevelFail);
    ASSERT_NE(run.PanelPart("UIFailPanel", "Active"), nullptr);
    EXPECT_TRUE(run.PanelPart("UIFailPanel", "Active")->ActiveInHierarchy());

    // A further fall asks again and changes nothing; the other kind was never touched.
    left[spawned - half]->GetTransform()->SetPosition({0.0f, -2.5f, 0.0f});
    run.RunSeconds(0.2);
    EXPECT_EQ(roster->CurPlaneCount(BallType::Left), half - 1);
    EXPECT_EQ(run.State(), GameState::LevelFail);
    EXPECT_EQ(roster->CurPlaneCount(BallType::Right), roster->OriginCount(BallType::Right));
}

// ---- the finger and the bead ------------------------------------------------------------------

// Where the bead ends along one axis: a coordinate, or the low or high corner marker's.
struct Axis {
    enum { At, Low, High } where;
    float at = 0.0f;
};

struct DragCase {
    const char* label;
    std::vector<glm::vec2> moves;  // pointer positions after the press at the free spot
    Axis x, z;
};

class BeadDrag : public BallPlay, public ::testing::WithParamInterface<DragCase> {};

TEST_P(BeadDrag, TheBeadFollowsTheFingerWithinItsCorners) {
    const DragCase& c = GetParam();
    const glm::vec3 lo = GameObject::Find("Level/BeadArea/LeftBottom")->GetTransform()->Position();
    const glm::vec3 hi = GameObject::Find("Level/BeadArea/RightUp")->GetTransform()->Position();
    auto expected = [](const Axis& a, float low, float high) {
        return a.where == Axis::Low ? low : a.where == Axis::High ? high : a.at;
    };
    run.Host().Press(kFree.x, kFree.y);
    run.Host().Step();
    for (glm::vec2 p : c.moves) {
        run.Host().Move(p.x, p.y);
        run.Host().Step();
    }
    const glm::vec3 at = bead->GetTransform()->Position();
    EXPECT_NEAR(at.x, expected(c.x, lo.x, hi.x), 1e-3f);
    EXPECT_NEAR(at.z, expected(c.z, lo.z, hi.z), 1e-3f);
    EXPECT_EQ(at.y, 1.0f);
    run.Host().Release(0, 0);
    run.Host().Step();
}

constexpr float kHuge = 1e30f;
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr Axis kLow{Axis::Low}, kHigh{Axis::High};
// With Level_1's bead, 100 pixels right move 0.85 along x and 100 up move 1.02 along z.
INSTANTIATE_TEST_SUITE_P(
    Moves, BeadDrag,
    ::testing::Values(
        DragCase{"RightAndUp", {{425, 700}, {475, 800}}, {Axis::At, 0.85f}, {Axis::At, 1.02f}},
        DragCase{"PastTheRightCornerStillFollowsAlongZ", {{975, 700}, {975, 600}}, kHigh, {Axis::At, -1.02f}},
        DragCase{"FarOutsideTheWindow", {{-kHuge, -kHuge}}, kLow, kLow},
        DragCase{"InfiniteTwiceMovesOnceThenIsUndefinedAndIgnored", {{kInf, 700}, {kInf, 700}}, kHigh, {Axis::At, 0.0f}},
        DragCase{"NotANumberIsIgnored", {{kNaN, kNaN}, {425, 700}}, {Axis::At, 0.0f}, {Axis::At, 0.0f}}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.label); });

TEST_F(BallPlay, APressOnTheLevelPanelMovesNothingAndCatchesNothing) {
    Lay(BallsOf(BallType::Left)[0], 0.0f, 0.0f);
    run.RunSeconds(0.3);
    const glm::vec2 rightButton = run.ScreenPointOf(run.PanelPart("UIMainPanel", "Active/Right"));
    run.Host().Press(rightButton.x, rightButton.y);
    run.RunSeconds(0.5);
    run.Host().Move(rightButton.x + 100, rightButton.y + 100);
    run.RunSeconds(0.5);
    EXPECT_FALSE(bead->GetInputCtrl()->IsCheckOn());
    EXPECT_EQ(bead->GetTransform()->Position(), glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(bead->HeldBalls().empty());
    run.Host().Release(rightButton.x + 100, rightButton.y + 100);
    run.Host().Step();
    EXPECT_TRUE(bead->HeldBalls().empty());
}

}  // namespace
