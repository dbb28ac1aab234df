// How a level ends, through the real scenes: the level panel's controls out of the way of the win
// show until the next level, the celebration ending with the success panel, and the fail panel
// saying why the level was lost.
#include "LevelRun.h"

#include "ui/UIControlsFade.h"
#include "ui/UIFailPanel.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace level {
namespace {

constexpr glm::vec2 kBoard{375.0f, 700.0f};
constexpr const char* kControls[] = {"Active/Top",     "Active/Icon",    "Active/Meter", "Active/Setting",
                                     "Active/Restart", "Active/Comfort", "Active/Left",  "Active/Right"};

// Every control's opacity on the level panel (-1 for one without a group).
std::vector<float> ControlAlphas(LevelRun& run) {
    std::vector<float> out;
    for (const char* path : kControls) {
        engine::GameObject* go = HelperFunc::FindGo(run.Panel("UIMainPanel")->GetGameObject(), path);
        const engine::CanvasGroup* group = go ? go->GetComponent<engine::CanvasGroup>() : nullptr;
        out.push_back(group ? group->Alpha() : -1.0f);
    }
    return out;
}

// Wins at once and pours until the board is on its way; returns false when the show stalls.
bool WinAndPour(LevelRun& run, const std::function<void()>& everyFrame) {
    run.SortAllBalls();
    auto until = [&](GameState s, int frames) {
        for (int i = 0; i < frames && run.State() != s; ++i) {
            run.Steps(1);
            everyFrame();
        }
        return run.State() == s;
    };
    if (!until(GameState::Freez, 400)) return false;
    run.Host().Press(kBoard.x, kBoard.y);
    const bool poured = until(GameState::Show, 900);
    run.Host().Release(kBoard.x, kBoard.y);
    return poured && until(GameState::LevelWin, 1200);
}

TEST(WinShow, TheControlsAreHiddenFromTheStartOfTheShowToTheNextLevel) {
    LevelRun run;
    ASSERT_TRUE(run.StartGame());
    ASSERT_TRUE(run.Play());
    const std::vector<float> shown(std::size(kControls), 1.0f), hidden(std::size(kControls), 0.0f);
    EXPECT_EQ(ControlAlphas(run), shown);

    int64_t won = -1;
    int framesOut = 0, framesSeen = 0;
    ASSERT_TRUE(WinAndPour(run, [&] {
        if (won < 0 && run.State() == GameState::None) won = run.Frame();
        if (won < 0 || run.Frame() - won < static_cast<int64_t>(UIControlsFade::FadeSeconds * 60.0f) + 2) return;
        ++framesSeen;
        if (ControlAlphas(run) == hidden) ++framesOut;
    }));
    EXPECT_GT(framesSeen, 100);
    EXPECT_EQ(framesOut, framesSeen) << "out of sight once faded, through the pour, the flight and the turn";
    EXPECT_TRUE(
        HelperFunc::FindGo(run.Panel("UIMainPanel")->GetGameObject(), "Active/Slider")->GetComponent<engine::CanvasGroup>() ==
        nullptr)
        << "the glue slider belongs to the show";

    ASSERT_TRUE(run.RunUntil([&] { return run.PanelOpen("UISucessPanel"); }, 2.0));
    run.TapPanel("UISucessPanel", "Active/Continue");
    ASSERT_TRUE(run.RunUntilLevelReady());
    ASSERT_TRUE(run.Play());
    run.RunSeconds(UIControlsFade::FadeSeconds + 0.05);
    EXPECT_EQ(ControlAlphas(run), shown) << "back with the next level";
}

TEST(WinShow, ConfettiAndSparklesEndWithTheSuccessPanel) {
    LevelRun run;
    ASSERT_TRUE(run.StartGame());
    ASSERT_TRUE(run.Play());
    ASSERT_TRUE(WinAndPour(run, [] {}));
    ASSERT_TRUE(run.RunUntil([&] { return run.PanelOpen("UISucessPanel"); }, 2.0));
    run.Steps(5);
    engine::GameObject* confetti = engine::GameObject::Find("WinConfetti");
    engine::GameObject* shine = engine::GameObject::Find("ShineLeft");
    ASSERT_NE(confetti, nullptr);
    ASSERT_NE(shine, nullptr);
    ASSERT_TRUE(confetti->ActiveSelf());
    ASSERT_TRUE(shine->ActiveSelf());
    // Continue pressed well inside the confetti's three seconds.
    run.TapPanel("UISucessPanel", "Active/Continue");
    EXPECT_FALSE(run.PanelOpen("UISucessPanel"));
    EXPECT_FALSE(confetti->ActiveSelf()) << "no confetti over the next level's start";
    EXPECT_FALSE(shine->ActiveSelf());
}

std::string FailReason(LevelRun& run) {
    engine::GameObject* reason = run.PanelPart("UIFailPanel", "Active/Reason");
    return reason ? reason->GetComponent<engine::Text>()->GetText() : "<none>";
}

TEST(FailPanel, SaysWhichKindFellOffAndOffersARetry) {
    LevelRun run;
    ASSERT_TRUE(run.StartGame());
    ASSERT_TRUE(run.Play());
    // Dotted balls off the board, one a physics step, until the roster loses the level.
    BallMgr* roster = BallMgr::Instance();
    int dropped = 0;
    for (const auto& ref : std::vector<engine::Ref<Ball>>(roster->Balls()))
        if (Ball* b = ref.Get(); b && b->BallType() == BallType::Right && run.State() == GameState::LevelPlaying) {
            b->GetTransform()->SetPosition({0.0f, -5.0f, 0.0f});
            ++dropped;
            ASSERT_TRUE(run.RunUntil([&] { return !ref; }, 0.5)) << "a ball below the board goes";
        }
    ASSERT_TRUE(run.RunUntil([&] { return run.PanelOpen("UIFailPanel"); }, 1.0));
    EXPECT_EQ(dropped, roster->OriginCount(BallType::Right) - roster->OriginCount(BallType::Right) / 2) << "half fell";
    EXPECT_EQ(FailReason(run), "Too many dotted balls\nfell off the board");
    engine::GameObject* label = run.PanelPart("UIFailPanel", "Active/Continue/Text");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<engine::Text>()->GetText(), UIFailPanel::RetryLabel);
    EXPECT_EQ(UIFailPanel::RetryLabel, "Try again");

    run.TapPanel("UIFailPanel", "Active/Continue");
    EXPECT_EQ(run.State(), GameState::LevelStart) << "the button still plays the level again";
}

TEST(FailPanel, WithNoKindDownToHalfItSaysBallsFellOff) {
    LevelRun run;
    ASSERT_TRUE(run.StartGame());
    ASSERT_TRUE(run.Play());
    run.Game()->ChangeState(GameState::LevelFail);
    ASSERT_TRUE(run.RunUntil([&] { return run.PanelOpen("UIFailPanel"); }, 1.0));
    EXPECT_EQ(FailReason(run), "Too many balls\nfell off the board");
}

}  // namespace
}  // namespace level
