// The regions and the balls of the real Level_1 up close: where balls spawn, how a region fills,
// which fill objects count as resting, and a ball's own rules for flying, holding and falling.
#include "LevelRun.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <vector>

using namespace engine;
using level::LevelRun;

namespace {

class LevelParts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.StartGame());
        regions = RegionMgr::Instance();
        roster = BallMgr::Instance();
    }
    LevelRun run;
    RegionMgr* regions = nullptr;
    BallMgr* roster = nullptr;
};

TEST_F(LevelParts, BallsOfAKindSpawnJustAboveTheSpawnPointsOfTheOtherKindsRegion) {
    for (BallType kind : {BallType::Left, BallType::Right}) {
        Region* other = regions->GetRegion(kind == BallType::Left ? BallType::Right : BallType::Left);
        ASSERT_NE(other, nullptr);
        std::vector<glm::vec3> points;
        for (const auto& marker : other->SpawnPos()) points.push_back(marker->Position());
        ASSERT_FALSE(points.empty());
        for (int n = 0; n < 300; ++n) {
            const glm::vec3 p = regions->GetPos(kind);
            bool near = false;
            for (const glm::vec3& q : points)
                if (std::abs(p.y - (q.y + 0.5f)) < 1e-5f && glm::length(glm::vec2(p.x - q.x, p.z - q.z)) <= 0.1f + 1e-5f)
                    near = true;
            ASSERT_TRUE(near) << "spawn point " << p.x << ", " << p.y << ", " << p.z;
        }
    }
    // A kind gets one ball more than its row's count: the test follows the spawn.
    for (const BallDataItem& row : roster->BallDataItems()) EXPECT_EQ(roster->OriginCount(row.BallType), row.BallCount + 1);
}

TEST(LevelSpawn, EachKindSpawnsInBatchesOfTenTwoFramesApart) {
    LevelRun run;
    run.LoadMain();
    ASSERT_TRUE(run.RunUntil(
        [&] {
            return run.LevelScene() && run.FindObjectInLevel<BallMgr>() &&
                   run.FindObjectInLevel<BallMgr>()->OriginCount(BallType::Left) > 0;
        },
        3.0));
    BallMgr* roster = run.FindObjectInLevel<BallMgr>();
    const int spawned = roster->BallDataItems()[0].BallCount + 1;
    std::vector<int> counts{roster->OriginCount(BallType::Left)};
    while (counts.back() < spawned && counts.size() < 40) {
        run.Host().Step();
        counts.push_back(roster->OriginCount(BallType::Left));
    }
    // Ten in the level's first frame, ten more every second frame, the rest in the last batch.
    for (size_t frame = 0; frame < counts.size(); ++frame)
        EXPECT_EQ(counts[frame], std::min(spawned, 10 * static_cast<int>(frame / 2 + 1))) << "frame " << frame;
    EXPECT_EQ(roster->OriginCount(BallType::Right), spawned) << "the kinds spawn side by side";
    EXPECT_EQ(roster->CurPlaneCount(BallType::Left), spawned);
}

TEST_F(LevelParts, AFillComesInWholeBatchesOfSixtyAndOnlyRestingObjectsCount) {
    Region* left = regions->GetRegion(BallType::Left);
    EXPECT_EQ(left->PerCount(), 60);
    EXPECT_EQ(left->Count(), 400);
    EXPECT_FALSE(left->PointList().empty());

    left->FillRegion();
    run.GetEngine().Frame(0.02);
    EXPECT_EQ(left->Balls().size(), 60u) << "the first batch at once";
    run.RunSeconds(1.5);
    EXPECT_EQ(left->Balls().size(), 420u) << "seven batches of 60";
    for (const auto& ref : left->Balls()) EXPECT_EQ(ref->GetTransform()->Parent(), roster->GetTransform());

    // A region asked for nothing spawns nothing.
    Region* right = regions->GetRegion(BallType::Right);
    right->StartRoutine(right->SpawnObjs(0));
    run.RunSeconds(0.3);
    EXPECT_TRUE(right->Balls().empty());

    // One object carried onto the other region still counts; one that fell below the board is gone
    // from the list before it could be returned.
    run.RunSeconds(1.0);
    GameObject* moved = left->Balls()[0].Get();
    GameObject* dropped = left->Balls()[1].Get();
    moved->GetTransform()->SetPosition(right->GetTransform()->Position() + glm::vec3(0.0f, 0.3f, 0.0f));
    dropped->GetTransform()->SetPosition({0.0f, -6.0f, 0.0f});
    run.RunSeconds(1.0);
    const std::vector<GameObject*> resting = left->GetFillObjects();
    EXPECT_EQ(left->Balls().size(), 419u);
    EXPECT_NE(std::find(resting.begin(), resting.end(), moved), resting.end());
    EXPECT_GT(resting.size(), 300u);
    for (GameObject* go : resting) EXPECT_LT(go->GetTransform()->Position().y, 0.6f);
}

// The rain is decoration: each piece is held still once it lies still, so the pile costs nothing
// while the glue is poured; the glue takes what lies on the regions, and what does not is let go
// to fall when the board turns.
TEST_F(LevelParts, TheRainLiesStillUntilTheGlueTakesItAndTheRestIsLetGo) {
    Region* left = regions->GetRegion(BallType::Left);
    left->FillRegion();
    run.RunSeconds(3.0);
    const std::vector<GameObject*> glued = left->GetFillObjects();
    int settled = 0;
    std::vector<Rigidbody*> loose;
    for (const auto& ref : left->Balls()) {
        auto* body = ref->GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->Settles());
        settled += body->IsSettled();
        if (std::find(glued.begin(), glued.end(), ref.Get()) == glued.end()) loose.push_back(body);
    }
    EXPECT_GT(settled, static_cast<int>(left->Balls().size()) * 9 / 10);
    EXPECT_GT(glued.size(), 300u);

    ASSERT_FALSE(loose.empty()) << "some lie on the board beside the regions";
    regions->Freez();
    run.Steps(1);
    for (GameObject* go : glued) EXPECT_EQ(go->GetComponent<Rigidbody>(), nullptr) << "glued fill rides as it is";
    for (Rigidbody* body : loose) {
        EXPECT_FALSE(body->Settles());
        EXPECT_FALSE(body->IsSettled());
    }
}

// At the win the balls left off their regions lie among the rain: held still once they rest like
// the fill, and let go at the glue to fall when the board turns; those on their regions stop at
// once and turn with the board.
TEST_F(LevelParts, BallsOffTheirRegionsRestWithTheRainAndAreLetGoAtTheGlue) {
    run.RunSeconds(2.0);  // every ball has spawned on the other kind's region and rests there
    std::vector<Ball*> home;
    for (BallType kind : {BallType::Left, BallType::Right}) {
        // Three of each kind are carried home.
        const glm::vec3 centre = regions->GetRegion(kind)->GetTransform()->Position();
        int carried = 0;
        for (const auto& ball : roster->Balls()) {
            if (ball->BallType() != kind || carried == 3) continue;
            ball->GetTransform()->SetPosition(centre + glm::vec3(0.15f * static_cast<float>(carried++), 0.3f, 0.0f));
            home.push_back(ball.Get());
        }
    }
    run.RunSeconds(1.0);
    roster->CheckGameWin();
    ASSERT_EQ(roster->PlateBalls().size(), home.size());
    ASSERT_GT(roster->Balls().size(), home.size());
    roster->DisableAllBall();
    run.RunSeconds(0.5);
    std::vector<Ball*> loose;
    for (const auto& ball : roster->Balls()) {
        Rigidbody* body = ball->Rigidbody();
        ASSERT_NE(body, nullptr);
        if (std::find(home.begin(), home.end(), ball.Get()) != home.end()) {
            EXPECT_TRUE(body->IsKinematic());
            continue;
        }
        EXPECT_TRUE(body->Settles());
        EXPECT_TRUE(body->IsSettled()) << "a ball at rest is held still";
        loose.push_back(ball.Get());
    }
    roster->Freez();
    run.Steps(1);
    for (Ball* ball : loose) EXPECT_FALSE(ball->Rigidbody()->Settles() || ball->Rigidbody()->IsSettled());
    for (Ball* ball : home) EXPECT_EQ(ball->GetTransform()->Parent(), regions->RotateTarget());
}

// A fill past what a level can hold would spawn for days and grow without end: it is refused
// whole, with one error, and the region stays empty.
TEST_F(LevelParts, AFillNoLevelCanHoldIsRefusedAndSpawnsNothing) {
    Region* left = regions->GetRegion(BallType::Left);
    for (int count : {2147483647, Region::MaxFillCount + 1}) {
        LogCapture log;
        left->StartRoutine(left->SpawnObjs(count));
        run.RunSeconds(0.3);
        EXPECT_TRUE(left->Balls().empty()) << count;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "a fill of " + std::to_string(count) + " objects")) << count;
    }
    left->StartRoutine(left->SpawnObjs(Region::MaxFillCount));
    run.RunSeconds(0.3);
    EXPECT_FALSE(left->Balls().empty()) << "the largest fill a level holds still comes";
}

// The roster's own values from the scene: a ball table row past what a level holds spawns no more
// than a level can, and a scale no ball can have is replaced by 1.
TEST_F(LevelParts, ARosterAskingTheImpossibleStillSpawnsALevel) {
    std::vector<BallDataItem> rows = roster->BallDataItems();
    rows[0].BallCount = 2147483647;
    roster->SetBallDataItems(rows);
    roster->SetScale(0.0f);
    LogCapture log;
    roster->Initi();
    run.RunSeconds(2.0 * (BallMgr::MaxBallCount / BallMgr::BatchSize + 2) * 0.02);
    EXPECT_EQ(roster->OriginCount(rows[0].BallType), BallMgr::MaxBallCount + 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "asks for 2147483647 balls"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "_scale 0"));
    EXPECT_FLOAT_EQ(roster->Scale(), 1.0f);
    for (const auto& ball : roster->Balls()) EXPECT_FLOAT_EQ(ball->GetTransform()->LocalScale().x, 1.0f);
}

TEST_F(LevelParts, ABallFallsNoFasterThanFiveAndKeepsItsSidewaysSpeed) {
    Ball* ball = roster->Balls()[0].Get();
    ball->GetTransform()->SetPosition({0.0f, 1.5f, 0.0f});
    ball->Rigidbody()->SetVelocity({1.0f, -8.0f, 0.5f});
    run.GetEngine().Frame(0.02);
    const glm::vec3 v = ball->Rigidbody()->Velocity();
    EXPECT_NEAR(v.y, -5.0f - 9.81f * 0.02f, 0.05f) << "clamped to 5, then one step of gravity";
    EXPECT_NEAR(v.x, 1.0f, 0.05f);
    EXPECT_NEAR(v.z, 0.5f, 0.05f);
}

TEST_F(LevelParts, ACaughtBallIsHeldAtHeightTwoAndAFreeBallIsNot) {
    std::vector<Ball*> left;
    for (const auto& ref : roster->Balls())
        if (ref->BallType() == BallType::Left) left.push_back(ref.Get());
    // The bead stands far away: the caught ball reaches height 2 before it could touch it.
    Bead::Instance()->GetTransform()->SetPosition({-2.0f, 1.0f, 3.0f});
    Ball* caught = left[0];
    caught->GetTransform()->SetPosition({2.0f, 0.3f, -2.5f});
    caught->Fly();
    caught->Fly();
    EXPECT_TRUE(caught->IsFly() && caught->IsSet()) << "a second call changes nothing";
    EXPECT_EQ(caught->GetTransform()->Parent(), Bead::Instance()->GetTransform());

    Ball* free = left[1];
    free->GetTransform()->SetPosition({-1.0f, 2.5f, -2.5f});
    free->Rigidbody()->SetVelocity(glm::vec3(0.0f));
    // 1.7 up of a 7.4 flight at 10 a second: height 2 after about 0.5 s.
    run.RunSeconds(0.7);
    EXPECT_FALSE(caught->GetGameObject()->ActiveSelf()) << "held once it reached height 2";
    EXPECT_FALSE(caught->IsFly());
    EXPECT_TRUE(caught->IsCanCheckColision());
    EXPECT_TRUE(free->GetGameObject()->ActiveSelf()) << "a free ball above height 2 is not taken in";
    EXPECT_FALSE(free->IsSet());
}

}  // namespace
