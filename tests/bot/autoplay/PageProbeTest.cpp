// What the browser tests read of the game, read here along a level the autoplayer wins headless:
// the page's cases wait on these fields, so a field that never shows what they wait for would
// only be seen there as a time-out.
#include "AutoplayFixture.h"

#include "bot/PageProbe.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <set>
#include <string>

namespace {

TEST_F(AutoplayFixture, PageStateFollowsALevelFromTheStartPanelToTheWin) {
    std::set<std::string> states;
    size_t maxHeld = 0;
    bool startPointOnScreen = false, levelLabelShown = false, clockMoves = true;
    double lastTime = -1.0;
    int level = 0;
    everyFrame = [&](engine::HeadlessHost&) {
        const nlohmann::json j = nlohmann::json::parse(bot::PageState());
        const std::string state = j["state"];
        states.insert(state);
        maxHeld = std::max(maxHeld, j["held"].get<size_t>());
        if (j["gameTime"].get<double>() < lastTime) clockMoves = false;
        lastTime = j["gameTime"].get<double>();
        if (!j["level"].is_null()) level = j["level"];
        if (state == "LevelStart" && j["panel"] == "UIStartPanel" && j["startAt"].is_array()) {
            const float x = j["startAt"][0], y = j["startAt"][1];
            startPointOnScreen |= x >= 0 && y >= 0 && x < j["screen"][0].get<float>() && y < j["screen"][1].get<float>();
        }
        if (state == "LevelPlaying" && j["panel"] == "UIMainPanel") levelLabelShown |= j["levelText"] == "LEVEL 1";
    };
    Play({bot::AutoplayMode::Win, 1, 90.0}, 120.0);
    ASSERT_FALSE(player->GaveUp()) << player->Problem();
    EXPECT_TRUE(startPointOnScreen);
    EXPECT_TRUE(levelLabelShown);
    EXPECT_GT(maxHeld, 0u) << "the bead held balls while the player carried them";
    EXPECT_TRUE(clockMoves);
    for (const char* s : {"LevelStart", "LevelPlaying", "Freez"}) EXPECT_TRUE(states.count(s)) << s;
    EXPECT_EQ(level, 2) << "the win counted";
}

TEST(PageProbe, AskingBeforeTheEngineRunsLogsNothingAndSaysNotReady) {
    engine::LogCapture log;
    EXPECT_EQ(nlohmann::json::parse(bot::PageState()), nlohmann::json::parse(R"({"state":"None","ready":false})"));
    EXPECT_TRUE(log.Entries().empty());
}

}  // namespace
