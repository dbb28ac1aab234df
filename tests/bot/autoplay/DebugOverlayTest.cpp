// The debug overlay reads the game as it runs and stays out of the way of the player's presses.
#include "AutoplayFixture.h"

#include "bot/DebugOverlay.h"

#include <regex>
#include <string>
#include <vector>

namespace {

TEST_F(AutoplayFixture, TheOverlayShowsTheRunningFiguresAndTakesNoPresses) {
    bot::DebugOverlay overlay;
    std::vector<std::string> seen;
    bool hiddenEmpty = false;
    everyFrame = [&](engine::HeadlessHost& host) {
        const int64_t frame = host.FramesRun();
        if (frame == 2) overlay.SetShown(true);
        overlay.AfterFrame(host.Options().FrameTime, host.LastFrameCpuSeconds());
        if (frame % 120 == 0 && overlay.Shown()) seen.push_back(overlay.Figures());
        if (frame == 600) {
            overlay.Toggle();
            hiddenEmpty = overlay.Figures().empty();
            overlay.Toggle();
        }
    };
    // Shown from the start, it lies over the screen all level long: the player still wins.
    Play({bot::AutoplayMode::Win, 1, 90.0}, 120.0);
    ASSERT_FALSE(player->GaveUp()) << player->Problem();
    ASSERT_EQ(player->Outcomes().size(), 1u);
    EXPECT_TRUE(player->Outcomes().front().won);
    EXPECT_TRUE(hiddenEmpty);

    const std::regex figures(R"(^(\d+) fps   frame cpu [0-9.]+ ms\nbodies awake (\d+), asleep (\d+)\nstate (\w+)\n)"
                             R"(Left on region (\d+) / (\d+)  \((\d+)%; win test (\d+)%, goal 40%\)\n)"
                             R"(Right on region (\d+) / (\d+)  \((\d+)%; win test (\d+)%, goal 40%\)$)");
    bool playing = false, leftAtGoal = false, testAtGoal = false;
    for (const std::string& text : seen) {
        std::smatch m;
        if (!std::regex_match(text, m, figures)) continue;
        EXPECT_EQ(m[1], "60") << "the fixed frame of the headless host";
        playing |= m[4] == "LevelPlaying";
        leftAtGoal |= std::stoi(m[7]) >= 40;
        testAtGoal |= std::stoi(m[8]) >= 40;
    }
    EXPECT_TRUE(playing) << (seen.empty() ? "nothing shown" : seen.back());
    EXPECT_TRUE(leftAtGoal) << "the count follows the balls carried home";
    EXPECT_TRUE(testAtGoal) << "and so does the win test's share";
}

}  // namespace
