// The flow controller through the real scenes: the once-a-second win test, the win show to its
// end, moving on and retrying through the six-level cycle, and a level started where it stands.
#include "LevelRun.h"

#include "data/GameDataAdapter.h"
#include "flow/EventManager.h"
#include "flow/GameEvents.h"
#include "play/Bead.h"
#include "world/Bottle.h"
#include "world/CameraMgr.h"

#include "engine/core/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <map>
#include <vector>

using namespace engine;
using level::LevelRun;

namespace {

// What the level panel would hear during the show.
struct SliderEar : Tool::IEventListener<UISetSliderValue>, Tool::IEventListener<UIShowSlider> {
    // Registers for both event types. The manager is static and is handed this object's address,
    // so the destructor has to deregister the same two types, or a later trigger could reach a
    // destroyed listener.
    SliderEar() {
        Tool::EventManager::AddListener<UISetSliderValue>(this);
        Tool::EventManager::AddListener<UIShowSlider>(this);
    }
    ~SliderEar() override {
        Tool::EventManager::RemoveListener<UISetSliderValue>(this);
        Tool::EventManager::RemoveListener<UIShowSlider>(this);
    }
    void OnEvent(UISetSliderValue e) override { progress.push_back(e.Progress); }
    void OnEvent(UIShowSlider) override { ++shown; }
    std::vector<float> progress;
    int shown = 0;
};

// ---- the win test ---------------------------------------------------------------------------

struct TimingCase {
    float frame;          // seconds per frame
    int framesToWin;      // frame of play in which the won level enters None
    float carryAfterWin;  // what the accumulator keeps
};

class WinTestTiming : public ::testing::TestWithParam<TimingCase> {};

// The accumulator gains each frame's length while the level is played; reaching 1 s runs the win
// test and takes one second off. With 0.7 s frames it reads 0.7 after frame 1, then 1.4 on frame
// 2, which runs the test and leaves 0.4.
TEST_P(WinTestTiming, AWonLevelIsReportedAtTheFirstWholeSecondOfPlay) {
    const TimingCase c = GetParam();
    LevelRun run;
    ASSERT_TRUE(run.StartGame());
    // Sorted and left to settle before play starts, so that the first win test already finds a won
    // board and timing alone decides the frame.
    run.SortAllBalls();
    run.RunSeconds(1.0);
    // A lower cap would shorten the 1.5 s frame, and the sums in the table would no longer hold.
    Time::SetMaximumDeltaTime(2.0f);  // long frames stay long

    // The state is set directly because Play() taps through host frames, whose length could enter
    // the accumulator before the first counted frame.
    run.Game()->ChangeState(GameState::LevelPlaying);
    // Frames count from 1, so this loop runs the framesToWin - 1 frames that must not yet win; for
    // a framesToWin of 1 it runs none.
    for (int frame = 1; frame < c.framesToWin; ++frame) {
        run.GetEngine().Frame(c.frame);
        ASSERT_EQ(run.State(), GameState::LevelPlaying) << "frame " << frame;
        EXPECT_NEAR(run.Game()->CheckTime(), c.frame * frame, 1e-4f);
    }
    run.GetEngine().Frame(c.frame);
    EXPECT_EQ(run.State(), GameState::None);
    EXPECT_TRUE(run.Game()->IsWin());
    EXPECT_NEAR(run.Game()->CheckTime(), c.carryAfterWin, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, WinTestTiming,
                         ::testing::Values(TimingCase{0.7f, 2, 0.4f}, TimingCase{0.4f, 3, 0.2f}, TimingCase{0.25f, 4, 0.0f},
                                           TimingCase{1.5f, 1, 0.5f}),
                         [](const ::testing::TestParamInfo<TimingCase>& info) {
                             return "Frames" + std::to_string(static_cast<int>(info.param.frame * 1000)) + "ms";
                         });

TEST(WinTest, LongFramesTestOnlyWhenASecondHasGatheredAndCarryTheRest) {
    LevelRun run;
    ASSERT_TRUE(run.StartGame());
    run.RunSeconds(1.0);
    Time::SetMaximumDeltaTime(2.0f);
    run.Game()->ChangeState(GameState::LevelPlaying);

    // The balls still lie on the wrong side: every test fails, and the remainder is carried on.
    const std::vector<float> carried{0.7f, 0.4f, 0.1f, 0.8f, 0.5f, 0.2f, 0.9f};
    // Each step adds 0.7 and drops a whole second once one has gathered: 0.7, 1.4 to 0.4, 1.1 to
    // 0.1, 0.8, 1.5 to 0.5, 1.2 to 0.2, 0.9. Resetting to zero after a failed test would already
    // break the second value.
    for (float expected : carried) {
        run.GetEngine().Frame(0.7f);
        EXPECT_NEAR(run.Game()->CheckTime(), expected, 1e-4f);
        EXPECT_EQ(run.State(), GameState::LevelPlaying);
    }
    // Sorted now; the next test is at 0.9 + 0.7, not at once.
    run.SortAllBalls();
    run.GetEngine().Frame(0.7f);
    EXPECT_EQ(run.State(), GameState::None);
    // 0.9 + 0.7 = 1.6, less the second just tested.
    EXPECT_NEAR(run.Game()->CheckTime(), 0.6f, 1e-4f);
}

// ---- the win show ---------------------------------------------------------------------------

TEST(WinShow, RunsFromTheWinToLevelWinWithTheBoardTurnedExactlyOnce) {
    LevelRun run;
    ASSERT_TRUE(run.StartGame());
    run.SortAllBalls();
    run.RunSeconds(1.0);
    SliderEar ear;
    RegionMgr* regions = RegionMgr::Instance();
    Transform* board = regions->RotateTarget();
    const glm::vec3 leftBottleAt = regions->LeftBottle()->GetTransform()->Position();
    const glm::vec3 rightBottleAt = regions->RightBottle()->GetTransform()->Position();

    ASSERT_TRUE(run.Play());
    ASSERT_TRUE(run.RunUntil([&] { return run.State() == GameState::None; }, 1.1));
    const double wonAt = run.Host().HostTime();
    ASSERT_TRUE(run.RunUntil([&] { return run.State() == GameState::Freez; }, 3.5));
    EXPECT_NEAR(run.Host().HostTime() - wonAt, 3.0, 0.05) << "0.5 s, the fill, 2 s, then the bottles' 0.5 s slide";
    EXPECT_EQ(ear.shown, 1);
    EXPECT_FALSE(Bead::Instance()->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(glm::all(glm::epsilonEqual(regions->LeftBottle()->GetTransform()->Position(), leftBottleAt, 1e-4f)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(regions->RightBottle()->GetTransform()->Position(), rightBottleAt, 1e-4f)));
    for (const auto& region : regions->Regions()) EXPECT_GT(region->Balls().size(), 0u);

    // Before the first touch nothing pours.
    run.RunSeconds(0.5);
    EXPECT_FLOAT_EQ(regions->LeftBottle()->CurAngle(), 0.0f);
    EXPECT_FALSE(regions->LeftBottle()->FlowObj()->ActiveSelf());
    EXPECT_FLOAT_EQ(regions->Glue()->LocalScale().y, 0.0f);
    EXPECT_TRUE(ear.progress.empty());

    // Pour a while, pause (the glue holds), then pour to the end.
    run.Host().Press(375, 667);
    run.RunSeconds(1.5);
    EXPECT_TRUE(regions->LeftBottle()->FlowObj()->ActiveSelf()) << "tipped past 60 degrees";
    EXPECT_GT(regions->RightBottle()->CurAngle(), Bottle::FlowAngle);
    run.Host().Release(375, 667);
    run.Host().Step();
    const float held = regions->Glue()->LocalScale().y;
    EXPECT_GT(held, 0.0f);
    run.RunSeconds(1.0);
    EXPECT_FLOAT_EQ(regions->Glue()->LocalScale().y, held);
    EXPECT_LT(regions->LeftBottle()->CurAngle(), Bottle::FlowAngle);
    EXPECT_FALSE(regions->LeftBottle()->FlowObj()->ActiveSelf()) << "upright again, the stream hides";

    run.Host().Press(375, 667);
    ASSERT_TRUE(run.RunUntil([&] { return run.State() == GameState::Show; }, 6.0));
    run.Host().Release(375, 667);
    EXPECT_EQ(regions->Glue()->LocalScale().y, 1.0f);
    ASSERT_FALSE(ear.progress.empty());
    EXPECT_GT(ear.progress.back(), 1.0f) << "the slider hears the unclamped level";
    EXPECT_FALSE(regions->LeftBottle()->GetGameObject()->ActiveSelf());

    // Everything resting on the regions now rides on the board, and is held still. The glued fill
    // is decoration only: it no longer has a body or colliders for the physics to carry.
    std::map<GameObject*, glm::vec3> riders;
    for (const auto& region : regions->Regions())
        for (GameObject* fill : region->GetFillObjects()) {
            EXPECT_EQ(fill->GetTransform()->Parent(), board);
            EXPECT_EQ(fill->GetComponent<Rigidbody>(), nullptr);
            EXPECT_TRUE(fill->GetComponents<Collider>().empty());
            riders[fill] = fill->GetTransform()->LocalPosition();
        }
    EXPECT_GT(riders.size(), 100u);
    EXPECT_LT(static_cast<size_t>(Physics::World().BodyCount()), 200u) << "the glued fill left the physics world";
    for (const auto& ball : BallMgr::Instance()->PlateBalls()) {
        EXPECT_EQ(ball->GetTransform()->Parent(), board);
        riders[ball->GetGameObject()] = ball->GetTransform()->LocalPosition();
    }

    // The camera starts pulling back in the frame the board arrives: take the target and the
    // camera as they stood when the board was measured.
    Transform* eye = Camera::Main()->GetTransform();
    Transform* target = eye->GetChild(0);
    glm::vec3 targetAtArrival{}, cameraBefore{};
    ASSERT_TRUE(run.RunUntil(
        [&] {
            if (run.State() == GameState::Rotate) return true;
            targetAtArrival = target->Position();
            cameraBefore = eye->Position();
            return false;
        },
        10.0));
    EXPECT_LT(glm::length(board->Position() - targetAtArrival), 0.1f);
    EXPECT_TRUE(GameObject::Find("Main Camera/ShowTarget/Boom")->ActiveSelf());
    const glm::quat turnStart = board->Rotation();
    const glm::vec3 cameraForward = eye->Forward();
    Ref<GameObject> confetti(HelperFunc::FindGo(target, "WinConfetti"));

    ASSERT_TRUE(run.RunUntil([&] { return run.State() == GameState::LevelWin; }, 3.0));
    EXPECT_EQ(run.Game()->RotateAngle(), 360.0f);
    EXPECT_NEAR(std::abs(glm::dot(board->Rotation(), turnStart)), 1.0f, 1e-4f) << "a whole turn ends where it began";
    EXPECT_TRUE(run.Game()->IsGameOver());
    EXPECT_TRUE(GameObject::Find("Main Camera/ShowTarget/ShineLeft")->ActiveSelf());
    EXPECT_LT(glm::length(eye->Position() - (cameraBefore - cameraForward * 1.5f)), 1e-3f) << "pulled back 1.5";
    for (const auto& [rider, local] : riders)
        EXPECT_LT(glm::length(rider->GetTransform()->LocalPosition() - local), 1e-4f) << rider->Name();

    ASSERT_TRUE(confetti);
    run.RunSeconds(0.9);
    EXPECT_FALSE(confetti->ActiveSelf());
    EXPECT_EQ(run.PanelPart("UISucessPanel", "Active"), nullptr) << "the success panel waits a second";
    run.RunSeconds(0.2);
    EXPECT_TRUE(confetti->ActiveSelf());
    ASSERT_NE(run.PanelPart("UISucessPanel", "Active"), nullptr);
    EXPECT_TRUE(run.PanelPart("UISucessPanel", "Active")->ActiveInHierarchy());
    run.RunSeconds(3.0);
    EXPECT_FALSE(confetti->ActiveSelf());

    // The success panel's next level: the camera stands where it stood at the start again.
    CameraMgr* camera = Camera::Main()->GetComponent<CameraMgr>();
    run.TapPanel("UISucessPanel", "Active/Continue");
    EXPECT_EQ(run.State(), GameState::LevelStart);
    ASSERT_TRUE(run.RunUntilLevelReady());
    EXPECT_EQ(run.LevelScene()->Name(), "Level_2");
    EXPECT_EQ(Camera::Main()->GetTransform()->Position(), camera->CameraOriginPos());
}

TEST(WinShow, BallsLeftLooseFallingOffTheFlyingBoardDoNotLoseTheWonLevel) {
    LevelRun run;
    ASSERT_TRUE(run.StartGame());
    run.SortAllBalls();
    run.RunSeconds(1.0);
    run.Game()->ChangeState(GameState::LevelPlaying);
    ASSERT_TRUE(run.RunUntil([&] { return run.State() == GameState::None; }, 1.1));
    // What the roster asks when a kind has lost half its balls.
    run.Game()->ChangeState(GameState::LevelFail);
    // A fail request must be dropped while the state is None, or the show would be cut off by the
    // fail panel.
    EXPECT_EQ(run.State(), GameState::None);
}

// ---- the level cycle ------------------------------------------------------------------------

struct CycleCase {
    int storedLevel;
    bool retry;  // the fail panel's retry, else the success panel's next level
    const char* sceneBefore;
    const char* sceneAfter;
    // The running number is not wrapped to the six scenes: after stored level 12 it is 13, while
    // the scene is Level_1 again.
    int realLevelAfter;
};

class LevelCycle : public ::testing::TestWithParam<CycleCase> {};

TEST_P(LevelCycle, UnloadsTheLevelPlayedAndLoadsTheNextOneOfTheCycle) {
    const CycleCase c = GetParam();
    LevelRun run(c.storedLevel);
    ASSERT_TRUE(run.StartGame());
    Scene* before = run.LevelScene();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->Name(), c.sceneBefore);
    EXPECT_EQ(run.Game()->LastLevel(), GameDataAdapter::GetLevel());
    // Kept as a number because the scene behind the pointer is unloaded before the comparison.
    const int beforeHandle = before->Handle();
    // Turns false once its object is destroyed, which shows below that the old level's manager is
    // gone.
    Ref<RegionMgr> oldRegions(RegionMgr::Instance());

    ASSERT_TRUE(run.Play());
    // The roster's fail request, or the end of the win show; then the result panel's continue.
    run.Game()->ChangeState(c.retry ? GameState::LevelFail : GameState::LevelWin);
    // The success panel opens a second after LevelWin; tapping earlier would find no button.
    run.RunSeconds(1.1);
    run.TapPanel(c.retry ? "UIFailPanel" : "UISucessPanel", "Active/Continue");
    ASSERT_EQ(run.State(), GameState::LevelStart);
    ASSERT_TRUE(run.RunUntilLevelReady());

    std::vector<std::string> levels;
    // Collects every loaded scene whose name starts with Level_, so a level left behind or loaded
    // twice makes the list differ from the single expected name.
    for (Scene* s : run.GetEngine().Scenes().LoadedScenes())
        if (s->Name().rfind("Level_", 0) == 0) levels.push_back(s->Name());
    EXPECT_EQ(levels, std::vector<std::string>{c.sceneAfter}) << "one level scene at a time";
    EXPECT_NE(run.LevelScene()->Handle(), beforeHandle) << "loaded afresh, also when it is the same level";
    EXPECT_FALSE(oldRegions);
    EXPECT_EQ(RegionMgr::Instance()->GetGameObject()->GetScene(), run.LevelScene());
    EXPECT_EQ(GameDataAdapter::RealLevel(), c.realLevelAfter);
    EXPECT_EQ(Bead::Instance()->GetTransform()->Position(), glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_FALSE(run.Game()->IsGameOver());
}

INSTANTIATE_TEST_SUITE_P(
    RetryAndNext, LevelCycle,
    ::testing::Values(CycleCase{3, true, "Level_3", "Level_3", 3}, CycleCase{6, false, "Level_6", "Level_1", 7},
                      CycleCase{12, false, "Level_6", "Level_1", 13}, CycleCase{1, false, "Level_1", "Level_2", 2}),
    [](const ::testing::TestParamInfo<CycleCase>& info) {
        return std::string(info.param.retry ? "Retry" : "Next") + "From" + std::to_string(info.param.storedLevel);
    });

TEST(LevelCycle, RequestingLevelStartDuringLevelStartLoadsNothingMore) {
    LevelRun run;
    ASSERT_TRUE(run.StartGame());
    const int handle = run.LevelScene()->Handle();
    run.Game()->ChangeState(GameState::LevelStart);
    // Gives a wrongly started load time to show up as a new handle or a third scene.
    run.RunSeconds(0.5);
    EXPECT_EQ(run.LevelScene()->Handle(), handle);
    // The first scene and the one level.
    EXPECT_EQ(run.GetEngine().Scenes().SceneCount(), 2);
}

// ---- a level started where it stands ----------------------------------------------------------

TEST(InformalMode, StartsTheLevelAlreadyPresentWithoutLoadingOrUnloading) {
    LevelRun run;
    run.LoadMain();
    run.Game()->SetMode(GameMgr::GameMode::Informal);
    // The test brings the level in itself, next to the first scene, so that the controller finds
    // it standing there.
    run.GetEngine().Scenes().LoadSceneAsync("Level_4", LoadSceneMode::Additive);
    ASSERT_TRUE(run.RunUntilLevelReady());
    Scene* present = run.LevelScene();
    ASSERT_NE(present, nullptr);
    EXPECT_EQ(present->Name(), "Level_4");
    EXPECT_EQ(GameDataAdapter::GetLevel(), 1) << "the stored level plays no part";
    // Stays 0 because the controller loaded no level; in a normal run it equals the stored level.
    EXPECT_EQ(run.Game()->LastLevel(), 0);
    const int handle = present->Handle();

    run.Game()->ChangeState(GameState::LevelPlaying);
    // Moved off its start so that the reset to (0, 1, 0) can be seen.
    Bead::Instance()->GetTransform()->SetPosition({1.0f, 1.0f, 1.0f});
    run.Game()->ChangeState(GameState::LevelFail);
    run.Game()->ChangeState(GameState::LevelStart);
    // No frame runs between the state change and this check, so the restart has to finish inside
    // ChangeState.
    EXPECT_EQ(Bead::Instance()->GetTransform()->Position(), glm::vec3(0.0f, 1.0f, 0.0f)) << "started at once";
    run.RunSeconds(0.5);
    EXPECT_EQ(run.LevelScene()->Handle(), handle);
    EXPECT_EQ(run.GetEngine().Scenes().SceneCount(), 2);
}

}  // namespace
