// The comfort options in play, through the real scenes: tap-to-collect against holding, the win
// show with reduced motion and tap-to-pour against the default, the progress meter against the
// win test, and the restart against the fail panel's retry.
#include "ComfortRun.h"

#include "ui/ComfortMgr.h"
#include "ui/UIProgressMeter.h"

#include "engine/input/Input.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace comfort {
namespace {

using engine::Ref;

// A press on the board, clear of the level panel's buttons.
constexpr glm::vec2 kBoard{375.0f, 700.0f};

// Turns a ball into its place in the roster. Two runs have different ball objects, so only such
// indices can be compared between them. Gives -1 for a ball that is not in the roster.
int IndexOf(BallMgr* roster, const Ball* ball) {
    const auto& balls = roster->Balls();
    for (size_t i = 0; i < balls.size(); ++i)
        if (balls[i].Get() == ball) return static_cast<int>(i);
    return -1;
}

struct Collected {
    std::vector<int> caught;           // roster indices of the balls in the bead before the release
    bool collectingAfterLift = false;  // still collecting once the first finger lifted
    std::vector<glm::vec3> after;      // every ball's place once the drop has landed
};

// Plays one catch and drop, by holding or by two taps, on the same frame schedule. An early return
// leaves the lists empty, which the calling test catches by asserting that something was caught.
Collected CollectOnce(bool holdFree) {
    ComfortRun run({{ComfortSettings::KeyHoldFree, holdFree ? 1 : 0}});
    Collected out;
    if (!run.StartGame() || !run.Play()) return out;
    run.Steps(90);
    BallMgr* roster = run.LevelRoster();
    Ball* target = nullptr;
    // Takes the first living Left ball in roster order, so that both runs pick the same one.
    for (const auto& ref : roster->Balls())
        if (Ball* b = ref.Get(); b && b->BallType() == BallType::Left) {
            target = b;
            break;
        }
    if (!target) return out;
    const glm::vec3 at = target->GetTransform()->Position();
    Bead* bead = Bead::Instance();
    // Only x and z follow the ball; the bead keeps its own height.
    bead->GetTransform()->SetPosition({at.x, bead->GetTransform()->Position().y, at.z});

    engine::HeadlessHost& host = run.Host();
    host.Press(kBoard.x, kBoard.y);
    host.Step();
    if (holdFree) {
        host.Release(kBoard.x, kBoard.y);
        host.Step();
        // The tap run spends 1 + 1 + 30 + 28 + 1 = 61 frames up to its second press, and the held
        // run 1 + 60 = 61. Change one of these counts and the others must follow, or the two runs
        // let go on different frames.
        run.Steps(30);
        out.collectingAfterLift = bead->GetInputCtrl()->IsCheckOn() && !bead->HeldBalls().empty();
        run.Steps(28);
        // The second tap: it lands where the held finger of the other run lifts.
        host.Press(kBoard.x, kBoard.y);
        host.Step();
    } else {
        run.Steps(60);
    }
    // Read before the release, because the lift below empties the bead in both runs.
    for (const auto& ref : bead->HeldBalls()) out.caught.push_back(IndexOf(roster, ref.Get()));
    host.Release(kBoard.x, kBoard.y);
    host.Step();
    run.Steps(90);
    EXPECT_TRUE(bead->HeldBalls().empty()) << "the release dropped them all";
    EXPECT_FALSE(bead->GetInputCtrl()->IsCheckOn());
    for (const auto& ref : roster->Balls())
        if (Ball* b = ref.Get()) out.after.push_back(b->GetTransform()->Position());
    return out;
}

TEST(HoldFreeCollecting, TwoTapsCatchAndDropTheSameBallsAsAHeldPress) {
    const Collected held = CollectOnce(false);
    const Collected tapped = CollectOnce(true);
    ASSERT_FALSE(held.caught.empty()) << "the bead stood over a ball of its kind";
    EXPECT_TRUE(tapped.collectingAfterLift) << "lifting after the first tap goes on collecting";
    // Compares order as well as members: the same balls caught in another order would fail.
    EXPECT_EQ(tapped.caught, held.caught);
    // Must stop the test on a mismatch, since the loop below indexes both lists by the length of
    // one.
    ASSERT_EQ(tapped.after.size(), held.after.size());
    // Positions are compared exactly, with no tolerance, so both runs have to simulate identically
    // frame by frame.
    for (size_t i = 0; i < held.after.size(); ++i) EXPECT_EQ(tapped.after[i], held.after[i]) << "ball " << i;
}

TEST(HoldFreeCollecting, ADragWhileCollectingMovesTheBeadAndOnlyATapLetsGo) {
    ComfortRun run({{ComfortSettings::KeyHoldFree, 1}});
    ASSERT_TRUE(run.StartGame());
    ASSERT_TRUE(run.Play());
    EXPECT_FALSE(Bead::Instance()->GetInputCtrl()->IsCheckOn()) << "the tap on the start panel does not collect";
    engine::HeadlessHost& host = run.Host();
    run.Tap(kBoard);
    const InputCtrl* input = Bead::Instance()->GetInputCtrl();
    ASSERT_TRUE(input->IsCheckOn());
    const glm::vec3 before = Bead::Instance()->GetTransform()->Position();
    host.Press(kBoard.x, kBoard.y);
    host.Step();
    // Ten moves of 10 pixels, one per frame, take the finger from x 375 to 275, where it is then
    // released.
    for (int i = 1; i <= 10; ++i) {
        host.Move(kBoard.x - 10.0f * static_cast<float>(i), kBoard.y);
        host.Step();
    }
    host.Release(kBoard.x - 100.0f, kBoard.y);
    host.Step();
    EXPECT_TRUE(input->IsCheckOn()) << "a drag is no tap";
    EXPECT_LT(Bead::Instance()->GetTransform()->Position().x, before.x - 0.5f) << "the drag moved the bead";
    // Waits a little longer, so that a release acting late would show as well.
    run.Steps(10);
    EXPECT_TRUE(input->IsCheckOn());
    run.Tap(kBoard);
    EXPECT_FALSE(input->IsCheckOn());
}

// ---- the win show --------------------------------------------------------------------------

struct Show {
    // States are added when a change is seen after a step, so the one the run starts in is missing
    // unless it comes back later.
    std::map<GameState, int64_t> entered;  // frame of each state's first frame
    // The -1 here and below means never sampled, which keeps a run that ended early apart from a
    // clear curtain at 0.
    float curtainInRotate = -1.0f;         // the curtain's opacity in the middle of the turn
    float curtainAfterWin = -1.0f;         // and half a second after LevelWin
    bool pourHeldBetweenTaps = false;      // the glue stood still between the stop and the next start
};

// Pours in three goes the same way in both runs: on for 18 frames, off for 18, on until done.
Show RunShow(bool comfortOn) {
    StoredInts stored;
    if (comfortOn) stored = {{ComfortSettings::KeyReducedMotion, 1}, {ComfortSettings::KeyHoldFree, 1}};
    ComfortRun run(stored);
    Show show;
    if (!run.StartGame() || !run.Play()) return show;
    run.SortAllBalls();
    engine::HeadlessHost& host = run.Host();
    GameState last = run.State();
    ComfortMgr* comfort = run.Game()->GetGameObject()->GetComponent<ComfortMgr>();
    auto step = [&] {
        host.Step();
        if (run.State() != last) show.entered.emplace(last = run.State(), run.Frame());
    };
    auto until = [&](GameState s, int maxFrames) {
        for (int i = 0; i < maxFrames && run.State() != s; ++i) step();
        return run.State() == s;
    };
    if (!until(GameState::Freez, 400)) return show;
    for (int i = 0; i < 10; ++i) step();
    RegionMgr* regions = RegionMgr::Instance();
    // A held finger goes down and up; taps go down on the frames the held finger goes down or up.
    auto press = [&] { host.Press(kBoard.x, kBoard.y); };
    auto lift = [&] { host.Release(kBoard.x, kBoard.y); };
    press();
    step();
    if (comfortOn) lift();
    for (int i = 0; i < 17; ++i) step();
    if (comfortOn) press();
    else lift();
    step();
    if (comfortOn) lift();
    const float stopped = regions->FreezScale();
    for (int i = 0; i < 17; ++i) step();
    show.pourHeldBetweenTaps = regions->FreezScale() == stopped && stopped > 0.0f;
    press();
    step();
    if (comfortOn) lift();
    if (!until(GameState::Show, 600)) return show;
    if (!comfortOn) lift();
    if (!until(GameState::Rotate, 900)) return show;
    for (int i = 0; i < 50; ++i) step();
    show.curtainInRotate = comfort->CurtainAlpha();
    if (!until(GameState::LevelWin, 300)) return show;
    for (int i = 0; i < 30; ++i) step();
    show.curtainAfterWin = comfort->CurtainAlpha();
    return show;
}

TEST(ReducedMotion, TheWinShowReachesLevelWinOnTheSameFramesBehindACurtain) {
    const Show plain = RunShow(false);
    const Show calm = RunShow(true);
    ASSERT_TRUE(plain.entered.count(GameState::LevelWin)) << "the default run reached the end of the show";
    // Compares the set of states and their frame numbers. As the default run is known to hold
    // LevelWin, equality also proves that the other run got there.
    EXPECT_EQ(calm.entered, plain.entered) << "states and timings are the show's own";
    EXPECT_EQ(plain.curtainInRotate, 0.0f) << "off by default";
    EXPECT_EQ(calm.curtainInRotate, 1.0f) << "the flight and the turn happen behind it";
    EXPECT_EQ(calm.curtainAfterWin, 0.0f) << "gone again for the success panel";
    EXPECT_TRUE(plain.pourHeldBetweenTaps);
    EXPECT_TRUE(calm.pourHeldBetweenTaps) << "the second tap stopped the pour";
}

// Mean difference of two pictures of one size, per channel (0 to 255); -1 when they differ in size.
double MeanDifference(const engine::Pixels& a, const engine::Pixels& b) {
    if (a.Width != b.Width || a.Height != b.Height || a.Empty()) return -1.0;
    double sum = 0.0;
    for (size_t i = 0; i < a.Rgba.size(); ++i) sum += std::abs(static_cast<int>(a.Rgba[i]) - static_cast<int>(b.Rgba[i]));
    return sum / static_cast<double>(a.Rgba.size());
}

// How far the picture's pixels lie from its mean grey, on average: 0 for a blank sheet.
double Spread(const engine::Pixels& p) {
    double mean = 0.0;
    for (size_t i = 0; i < p.Rgba.size(); i += 4) mean += p.Rgba[i] + p.Rgba[i + 1] + p.Rgba[i + 2];
    mean /= static_cast<double>(p.Rgba.size() / 4 * 3);
    double spread = 0.0;
    for (size_t i = 0; i < p.Rgba.size(); i += 4) spread += std::abs((p.Rgba[i] + p.Rgba[i + 1] + p.Rgba[i + 2]) / 3.0 - mean);
    return spread / static_cast<double>(p.Rgba.size() / 4);
}

TEST(ReducedMotion, TheFlightAndTheTurnShowTheGluedBoardStill) {
    ComfortRun run({{ComfortSettings::KeyReducedMotion, 1}}, {}, glm::ivec2(270, 480));
    if (!run.Drawing()) GTEST_SKIP() << "no GL context for an offscreen picture";
    ASSERT_TRUE(run.StartGame());
    ASSERT_TRUE(run.Play());
    run.SortAllBalls();
    ASSERT_TRUE(run.RunUntil([&] { return run.State() == GameState::Freez; }, 8.0));
    run.Host().Press(kBoard.x * 270.0f / 750.0f, kBoard.y * 480.0f / 1334.0f);
    ASSERT_TRUE(run.RunUntil([&] { return run.State() == GameState::Show; }, 15.0));
    run.Host().Release(kBoard.x * 270.0f / 750.0f, kBoard.y * 480.0f / 1334.0f);
    const engine::Pixels glued = run.Capture();
    ASSERT_FALSE(glued.Empty());
    ASSERT_TRUE(run.RunUntil([&] { return run.State() == GameState::Rotate; }, 15.0));
    run.RunSeconds(0.8);
    ASSERT_EQ(run.State(), GameState::Rotate);
    const engine::Pixels turning = run.Capture();
    EXPECT_GT(Spread(turning), 8.0) << "not a blank sheet";
    EXPECT_LT(MeanDifference(turning, glued), 4.0) << "the board as it stood glued, held still";
}

// ---- the progress meter ---------------------------------------------------------------------

TEST(ProgressMeter, ShowsEachKindsShareAtEveryWinTest) {
    ComfortRun run;
    ASSERT_TRUE(run.StartGame());
    ASSERT_TRUE(run.Play());
    engine::GameObject* meterObject = run.PanelPart("UIMainPanel", "Active/Meter");
    ASSERT_NE(meterObject, nullptr);
    UIProgressMeter* meter = meterObject->GetComponent<UIProgressMeter>();
    ASSERT_NE(meter, nullptr);
    BallMgr* roster = run.LevelRoster();
    auto nominal = [&](BallType kind) {
        for (const BallDataItem& row : roster->BallDataItems())
            if (row.BallType == kind) return static_cast<float>(row.BallCount);
        return 0.0f;
    };
    EXPECT_EQ(meter->Shown(BallType::Left), 0.0f);
    EXPECT_EQ(meter->Shown(BallType::Right), 0.0f);

    // Left balls onto their region first, then all: shares that differ from test to test.
    int tests = 0;
    bool sawPartial = false, allHome = false;
    float lastCheck = run.Game()->CheckTime();
    for (int frame = 0; frame < 60 * 5 && run.State() == GameState::LevelPlaying; ++frame) {
        if (frame == 20) {
            int placed = 0;
            const glm::vec3 region = RegionMgr::Instance()->GetRegion(BallType::Left)->GetTransform()->Position();
            for (const auto& ref : roster->Balls())
                if (Ball* b = ref.Get(); b && b->BallType() == BallType::Left) {
                    const int col = placed % 6, row = (placed / 6) % 16;
                    b->GetTransform()->SetPosition(region + glm::vec3(-0.75f + 0.3f * col, 0.2f, -2.4f + 0.3f * row));
                    ++placed;
                }
        }
        if (frame == 150) run.SortAllBalls();
        run.Host().Step();
        const float check = run.Game()->CheckTime();
        if (check < lastCheck || run.State() != GameState::LevelPlaying) {
            ++tests;
            for (BallType kind : {BallType::Left, BallType::Right}) {
                const float share = static_cast<float>(roster->CurBallCount(kind)) / nominal(kind);
                // The roster spawns one ball more than the nominal count: all home would read above 1.
                EXPECT_FLOAT_EQ(meter->Shown(kind), std::min(share, 1.0f)) << "test " << tests << " kind " << EnumName(kind);
                EXPECT_EQ(meter->ShownAtGoal(kind), share >= BallMgr::CompletePercent) << "test " << tests;
                const char* row = kind == BallType::Left ? "Left" : "Right";
                const engine::Text* label = HelperFunc::FindComponent<engine::Text>(meterObject, std::string(row) + "/Value");
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(label->GetText(), UIProgressMeter::Label(std::min(share, 1.0f)));
                engine::GameObject* tick = HelperFunc::FindGo(meterObject, std::string(row) + "/Icon/Done");
                ASSERT_NE(tick, nullptr);
                EXPECT_EQ(tick->ActiveSelf(), share >= BallMgr::CompletePercent) << "the tick marks a kind at its goal";
                if (roster->CurBallCount(kind) == roster->OriginCount(kind)) {
                    allHome = true;
                    EXPECT_EQ(label->GetText(), "100% / 40%") << "every ball of the kind home";
                }
            }
            if (meter->Shown(BallType::Left) > 0.0f && meter->Shown(BallType::Right) == 0.0f) sawPartial = true;
        }
        lastCheck = check;
    }
    EXPECT_GE(tests, 3);
    EXPECT_TRUE(sawPartial) << "one kind's share shown apart from the other's";
    EXPECT_TRUE(allHome) << "a test found every ball of a kind on its region";
    EXPECT_EQ(run.State(), GameState::None) << "the level was won at the test the meter showed full";
    EXPECT_GE(meter->Shown(BallType::Left), BallMgr::CompletePercent);
    EXPECT_EQ(UIProgressMeter::Label(0.35f), "35% / 40%");
}

// The edges of what the meter shows against what the win test decides.
TEST(ProgressMeter, CapsTheShareAndMarksTheGoalAsTheWinTestDecides) {
    struct Case {
        float share;
        float shown;
        bool atGoal;
        const char* why;
    };
    const Case cases[] = {
        {0.0f, 0.0f, false, "nothing home"},
        {0.39f, 0.39f, false, "just below the goal"},
        {6.0f / 15.0f, 6.0f / 15.0f, true, "exactly the goal passes, as in the win test"},
        {16.0f / 15.0f, 1.0f, true, "the extra spawned ball home too: never above 100%"},
        {std::numeric_limits<float>::infinity(), 1.0f, true, "no nominal count: never holds the win back"},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, true, "0 of 0: not below the goal for the win test"},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(UIProgressMeter::Capped(c.share), c.shown) << c.why;
        EXPECT_EQ(UIProgressMeter::AtGoal(c.share), c.atGoal) << c.why;
    }
    EXPECT_EQ(UIProgressMeter::Label(UIProgressMeter::Capped(16.0f / 15.0f)), "100% / 40%");
}

// ---- restart --------------------------------------------------------------------------------

struct AfterRestart {
    bool reloaded = false;  // the old level scene went and the same level came back
    std::string scene;
    int storedLevel = 0;
    // These start as the opposite of what a finished restart shows, so a run that returns early
    // cannot pass for one.
    bool startPanel = false, levelPanel = true, failPanel = true;
};

enum class How { RKey, Button, FailPanelRetry };

// Restarts level 3 in one of three ways and notes what the game looks like once it is ready again.
// If that takes over five seconds, the defaults are returned.
AfterRestart RestartLevel(How how) {
    ComfortRun run({{"KeyLevel", 3}});
    AfterRestart out;
    if (!run.StartGame() || !run.Play()) return out;
    run.Steps(30);
    // The reference turns false once the old roster is destroyed, which is how the wait below
    // knows that the old scene has gone. A plain pointer could not tell.
    Ref<BallMgr> before(run.LevelRoster());
    switch (how) {
        case How::RKey:
            engine::Input::Get().PushKey("R");
            run.Host().Step();
            break;
        case How::Button: run.TapPanel("UIMainPanel", "Active/Restart"); break;
        case How::FailPanelRetry:
            // The state is set directly instead of losing the level, then 30 frames pass before
            // the panel's button is tapped.
            run.Game()->ChangeState(GameState::LevelFail);
            run.Steps(30);
            run.TapPanel("UIFailPanel", "Active/Continue");
            break;
    }
    // The old level scene goes at a later frame; the same level then comes back.
    if (!run.RunUntil([&] { return !before && run.State() == GameState::LevelStart && run.AllSpawned(); }, 5.0)) return out;
    out.reloaded = run.LevelRoster() != nullptr;
    out.scene = run.LevelRoster()->GetGameObject()->GetScene()->Name();
    out.storedLevel = run.Host().Settings().GetInt("KeyLevel", -1);
    out.startPanel = run.PanelOpen("UIStartPanel");
    out.levelPanel = run.PanelOpen("UIMainPanel");
    out.failPanel = run.PanelOpen("UIFailPanel");
    return out;
}

// Demands a real reload first; otherwise two runs that both failed early would count as the same.
void ExpectSame(const AfterRestart& a, const AfterRestart& b) {
    EXPECT_TRUE(a.reloaded);
    EXPECT_EQ(a.reloaded, b.reloaded);
    EXPECT_EQ(a.scene, b.scene);
    EXPECT_EQ(a.storedLevel, b.storedLevel);
    EXPECT_EQ(a.startPanel, b.startPanel);
    EXPECT_EQ(a.levelPanel, b.levelPanel);
    EXPECT_EQ(a.failPanel, b.failPanel);
}

TEST(Restart, TheRKeyAndTheButtonDoWhatTheFailPanelsRetryDoes) {
    // The retry is checked against fixed values before it serves as the model for the other two
    // ways.
    const AfterRestart retry = RestartLevel(How::FailPanelRetry);
    EXPECT_EQ(retry.scene, "Level_3");
    EXPECT_EQ(retry.storedLevel, 3) << "the stored level does not change";
    EXPECT_TRUE(retry.startPanel);
    EXPECT_FALSE(retry.levelPanel);
    EXPECT_FALSE(retry.failPanel);
    ExpectSame(RestartLevel(How::RKey), retry);
    ExpectSame(RestartLevel(How::Button), retry);
}

TEST(Restart, OnTheFailPanelTheRKeyIsItsRetryAndBeforePlayOrAfterAWinItDoesNothing) {
    ComfortRun run({{"KeyLevel", 2}});
    ASSERT_TRUE(run.StartGame());
    // Watches the first level's roster: it must outlive the refused restart and be gone after the
    // accepted one.
    Ref<BallMgr> first(run.LevelRoster());
    EXPECT_FALSE(ComfortMgr::Restart()) << "the start panel is up: nothing to restart";
    run.Steps(5);
    EXPECT_TRUE(first) << "the level was not loaded again";

    ASSERT_TRUE(run.Play());
    run.Game()->ChangeState(GameState::LevelFail);
    run.Steps(10);
    ASSERT_TRUE(run.PanelOpen("UIFailPanel"));
    engine::Input::Get().PushKey("R");
    // One frame is enough for the state and the panel to change; the scene is replaced later,
    // hence the longer wait after these checks.
    run.Host().Step();
    EXPECT_EQ(run.State(), GameState::LevelStart);
    EXPECT_FALSE(run.PanelOpen("UIFailPanel"));
    EXPECT_TRUE(run.RunUntil([&] { return !first && run.State() == GameState::LevelStart && run.AllSpawned(); }, 5.0))
        << "the level scene was loaded again";

    ASSERT_TRUE(run.Play());
    run.SortAllBalls();
    ASSERT_TRUE(run.RunUntil([&] { return run.State() == GameState::None; }, 3.0));
    // Taken after the win, so that its survival shows the key did not reload the won level.
    Ref<BallMgr> won(run.LevelRoster());
    engine::Input::Get().PushKey("R");
    run.Steps(3);
    EXPECT_EQ(run.State(), GameState::None) << "a won level's show goes on";
    EXPECT_TRUE(won);
    // The stored level is still the one the run began with.
    EXPECT_EQ(run.Host().Settings().GetInt("KeyLevel", -1), 2);
}

}  // namespace
}  // namespace comfort
