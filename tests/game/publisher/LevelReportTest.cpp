// The flow controller reports its level start, win and fail through the kit under the real
// level number, and they reach the collector.
#include "KitHost.h"

#include "game/level/GameMgr.h"
#include "game/ui/ComfortMgr.h"

#include "engine/assets/SceneFile.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

namespace {
// Reads the id without a fallback, so use it for categories whose events carry one.
std::vector<std::string> Ids(const std::vector<nlohmann::json>& events, const std::string& category) {
    std::vector<std::string> out;
    for (const auto& e : events)
        if (e["category"] == category) out.push_back(e["event_id"]);
    return out;
}
// The first scene at stored level 7, run until its level has loaded and started.
GameMgr* RunMainAtLevelSeven(KitHost& kit) {
    // Stored before the scene loads, since the flow takes its level from this setting.
    kit.Host().Settings().SetInt("KeyLevel", 7);
    kit.Setup();
    kit.Host().GetEngine().Scenes().LoadSceneAsync("Main", engine::LoadSceneMode::Single);
    // The load is asynchronous; these seconds let it finish and the level start.
    kit.Host().RunSeconds(3.0);
    return GameMgr::Instance();
}
}  // namespace

// Drives the states by hand. Each change is followed by frames, and the events are read after the
// host has closed and sent its queue.
TEST(LevelReportTest, StartFailRetryAndWinOfLevelSevenReachTheCollector) {
    TempDir data;
    TestCollector collector(kSandboxGameKey, kSandboxSecret);
    {
        KitHost kit(data, collector.Endpoint());
        GameMgr* game = RunMainAtLevelSeven(kit);
        ASSERT_NE(game, nullptr);
        ASSERT_EQ(game->CurGameState(), GameState::LevelStart);
        game->ChangeState(GameState::LevelFail);
        kit.Host().RunFrames(1);
        game->ChangeState(GameState::LevelStart);  // the fail panel's retry: the same level
        kit.Host().RunSeconds(2.0);
        game->ChangeState(GameState::LevelWin);
        kit.Host().RunFrames(1);
    }
    auto events = collector.AcceptedEvents();
    EXPECT_EQ(Ids(events, "progression"),
              (std::vector<std::string>{"Start:Level_0007", "Fail:Level_0007", "Start:Level_0007", "Complete:Level_0007"}));
    auto design = Ids(events, "design");
    // One time for the failure and one for the win; the two starts add none.
    EXPECT_EQ(std::count(design.begin(), design.end(), "Time:Level_0007"), 2);
}

// A restart in play must send a failure before the new start, so that no start is left without a
// result.
TEST(LevelReportTest, ARestartInPlayIsReportedAsTheFailureAndRetryWouldBe) {
    TempDir data;
    TestCollector collector(kSandboxGameKey, kSandboxSecret);
    {
        KitHost kit(data, collector.Endpoint());
        GameMgr* game = RunMainAtLevelSeven(kit);
        ASSERT_NE(game, nullptr);
        game->ChangeState(GameState::LevelPlaying);
        kit.Host().RunFrames(1);
        ASSERT_TRUE(ComfortMgr::Restart());
        kit.Host().RunSeconds(2.0);
        // The stored level stays at 7: a restart neither advances nor resets it.
        EXPECT_EQ(kit.Host().Settings().GetInt("KeyLevel", 0), 7);
    }
    EXPECT_EQ(Ids(collector.AcceptedEvents(), "progression"),
              (std::vector<std::string>{"Start:Level_0007", "Fail:Level_0007", "Start:Level_0007"}));
}
