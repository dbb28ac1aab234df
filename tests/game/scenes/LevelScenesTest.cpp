// The six level scenes of the store, each loaded headless as the flow controller loads it: their
// parts, their ball tables, their spawn points, their content, and that each can be won and lost.
#include "data/GameDataAdapter.h"
#include "level/LevelSceneCheck.h"
#include "play/Ball.h"
#include "play/BallMgr.h"
#include "play/Bead.h"
#include "world/Region.h"
#include "world/RegionMgr.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/AssetSystem.h"
#include "engine/assets/Material.h"
#include "engine/assets/Texture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

using namespace engine;

namespace {

std::string StoreRoot() {
    const char* env = std::getenv("GLUESORT_ASSETS");
    return env ? env : "assets";
}

// The difficulty curve: balls of each kind, from the open tray to the hardest board.
constexpr int kBallsOfLevel[] = {15, 20, 25, 30, 35, 40};

// One level scene loaded alone in a headless host, as the only scene.
class LevelFixture : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        AssetStore::SetCurrent(&_store);
        HostOptions o;
        o.Headless = true;
        o.DataDir = _dataDir.Root();
        _host = std::make_unique<HeadlessHost>(o);
        _host->GetEngine().AddSystem<AssetSystem>(_host->GetEngine(), _store);
        // The player stands at this level, so that the bead and the balls take its content.
        CurrentSettings()->SetInt(GameDataAdapter::KeyLevel, Level());
        GameDataAdapter::Load();
        _host->GetEngine().Scenes().LoadSceneAsync(SceneName(), LoadSceneMode::Single);
        _host->RunFrames(2);
    }
    void TearDown() override {
        _host.reset();
        AssetStore::SetCurrent(nullptr);
        for (const auto& e : _log.Entries()) EXPECT_LT(e.level, LogLevel::Error) << e.text;
    }
    int Level() const { return GetParam(); }
    std::string SceneName() const { return "Level_" + std::to_string(Level()); }
    static Region* RegionOf(BallType kind) {
        for (const auto& r : RegionMgr::Instance()->Regions())
            if (r && r->BallType() == kind) return r.Get();
        return nullptr;
    }
    // The region straight below a point, if any.
    static Region* RegionBelow(const glm::vec3& p) {
        auto hit = Physics::Raycast(p, {0, -1, 0}, 2.0f, LayerMask::GetMask({"Region"}));
        return hit ? hit->gameObject->GetComponent<Region>() : nullptr;
    }
    // Spawns the table and lets the balls come to rest.
    BallMgr& SpawnAndSettle() {
        BallMgr* roster = BallMgr::Instance();
        roster->Initi();
        _host->RunSeconds(4.0);
        return *roster;
    }
    static void Place(Ball& ball, const glm::vec3& p) {
        ball.GetTransform()->SetPosition(p);
        if (Rigidbody* body = ball.Rigidbody()) {
            body->SetVelocity({0, 0, 0});
            body->SetAngularVelocity({0, 0, 0});
        }
    }

    LogCapture _log;
    AssetStore _store{StoreRoot()};
    TempDir _dataDir;  // one per test: ctest runs the tests side by side
    std::unique_ptr<HeadlessHost> _host;
};

TEST_P(LevelFixture, HasEveryPartOneRegionPerKindAndItsBallTable) {
    EXPECT_TRUE(LevelSceneCheck::MissingParts(*_host->GetEngine().Scenes().GetSceneByName(SceneName())).empty());
    ASSERT_NE(BallMgr::Instance(), nullptr);
    ASSERT_NE(RegionMgr::Instance(), nullptr);
    ASSERT_NE(Bead::Instance(), nullptr);
    EXPECT_EQ(RegionMgr::Instance()->Regions().size(), 2u);

    const auto& table = BallMgr::Instance()->BallDataItems();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].BallType, BallType::Left);
    EXPECT_EQ(table[1].BallType, BallType::Right);
    for (const BallDataItem& row : table) EXPECT_EQ(row.BallCount, kBallsOfLevel[Level() - 1]);

    // Every ball starts above the region of the other kind.
    for (BallType kind : {BallType::Left, BallType::Right}) {
        const BallType other = kind == BallType::Left ? BallType::Right : BallType::Left;
        ASSERT_NE(RegionOf(kind), nullptr);
        for (int i = 0; i < 40; ++i) {
            const glm::vec3 p = RegionMgr::Instance()->GetPos(kind);
            EXPECT_EQ(RegionBelow(p), RegionOf(other)) << "spawn point " << p.x << ", " << p.z;
        }
    }
    for (const char* corner : {"Level/BeadArea/LeftBottom", "Level/BeadArea/RightUp"})
        EXPECT_NE(GameObject::Find(corner), nullptr) << corner;
}

TEST_P(LevelFixture, ItsContentIsInTheStoreAndTheKindsDifferInPatternNotOnlyColour) {
    const std::string n = std::to_string(Level());
    for (const std::string& path :
         {"BallMats/Level" + n + "/Left_1", "BallMats/Level" + n + "/Left_2", "BallMats/Level" + n + "/Right_1",
          "BallMats/Level" + n + "/Right_2", "UI/pic_" + n, "UI/" + n + "_1", "UI/" + n + "_2"})
        EXPECT_NE(_store.Find(path), nullptr) << path;
    for (const char* shade : {"_1", "_2"}) {
        auto left = _store.Load<Material>("BallMats/Level" + n + "/Left" + shade);
        auto right = _store.Load<Material>("BallMats/Level" + n + "/Right" + shade);
        ASSERT_TRUE(left && right);
        ASSERT_TRUE(left->MainTexture() && right->MainTexture());
        EXPECT_NE(left->MainTexture()->Path(), right->MainTexture()->Path());
    }
}

TEST_P(LevelFixture, SpawnsTheTableAndKeepsEveryBallOnTheBoard) {
    BallMgr& roster = SpawnAndSettle();
    for (const BallDataItem& row : roster.BallDataItems()) {
        EXPECT_EQ(roster.OriginCount(row.BallType), row.BallCount + 1);
        EXPECT_EQ(roster.CurPlaneCount(row.BallType), row.BallCount + 1) << "balls fell off while spawning";
    }
    EXPECT_FALSE(roster.CheckGameWin()) << "every ball starts on the wrong side";
}

TEST_P(LevelFixture, IsWonWhenTheBallsAreCarriedToTheirRegions) {
    BallMgr& roster = SpawnAndSettle();
    for (const auto& ball : roster.Balls()) {
        // The spawn points of the other kind lie over this ball's own region.
        const BallType other = ball->BallType() == BallType::Left ? BallType::Right : BallType::Left;
        Place(*ball, RegionMgr::Instance()->GetPos(other));
    }
    _host->RunSeconds(3.0);
    EXPECT_TRUE(roster.CheckGameWin());
    for (const BallDataItem& row : roster.BallDataItems()) EXPECT_GE(roster.CurBallCount(row.BallType), row.BallCount * 0.4f);
}

// The rule is "not below 40%": 6 of 15, 8 of 20, 10 of 25 ... win, one ball fewer does not. The
// balls are set where the count looks and counted at once, so no roll of the physics decides it.
TEST_P(LevelFixture, ExactlyFortyPercentOfEveryKindWins) {
    BallMgr& roster = SpawnAndSettle();
    const int needed = kBallsOfLevel[Level() - 1] * 2 / 5;
    const glm::vec3 away(0.0f, 50.0f, 0.0f);  // above everything: no region below within reach
    std::map<BallType, std::vector<Ball*>> placed;
    for (const auto& ball : roster.Balls()) {
        auto& list = placed[ball->BallType()];
        const int i = static_cast<int>(list.size());
        if (i >= needed) {
            Place(*ball, away);
            continue;
        }
        // Over the region's own spawn markers, which keep clear of its posts.
        const Region* own = RegionOf(ball->BallType());
        const auto& markers = own->SpawnPos();
        const glm::vec3 m = markers[static_cast<size_t>(i) % markers.size()]->Position();
        const float shift = 0.12f * static_cast<float>(static_cast<size_t>(i) / markers.size());
        Place(*ball, {m.x + shift, own->GetTransform()->Position().y + 0.2f, m.z});
        list.push_back(ball.Get());
    }
    EXPECT_TRUE(roster.CheckGameWin());
    for (BallType kind : {BallType::Left, BallType::Right}) EXPECT_EQ(roster.CurBallCount(kind), needed);

    Place(*placed[BallType::Left].front(), away);
    EXPECT_FALSE(roster.CheckGameWin());
    EXPECT_EQ(roster.CurBallCount(BallType::Left), needed - 1);
}

TEST_P(LevelFixture, IsLostWhenTheBeadDropsBallsAtTheEdgeOfItsArea) {
    BallMgr& roster = SpawnAndSettle();
    const glm::vec3 corner = GameObject::Find("Level/BeadArea/LeftBottom")->GetTransform()->Position();
    Random random(7);
    // As the bead lets them go: 1.6 above it, within 0.2 sideways; a player who keeps doing it loses.
    for (int round = 0; round < 6 && roster.CurPlaneCount(BallType::Left) > roster.OriginCount(BallType::Left) / 2; ++round) {
        int placed = 0;
        for (const auto& ball : roster.Balls()) {
            if (ball->BallType() != BallType::Left || placed++ >= 20) continue;
            const glm::vec2 r = random.InsideUnitCircle();
            Place(*ball, corner + 0.2f * glm::vec3(r.x, 8.0f, r.y));
        }
        _host->RunSeconds(2.0);
    }
    EXPECT_LE(roster.CurPlaneCount(BallType::Left), roster.OriginCount(BallType::Left) / 2);
}

INSTANTIATE_TEST_SUITE_P(SixLevels, LevelFixture, ::testing::Range(1, 7),
                         [](const auto& info) { return "Level_" + std::to_string(info.param); });

}  // namespace
