// The first hint through the real scenes: up on the first level a player ever plays until the
// first catch, remembered, and on a later level back once after a stretch of play without a catch.
#include "LevelRun.h"

#include "data/ComfortSettings.h"
#include "data/GameDataAdapter.h"
#include "ui/UIHandHint.h"

#include "engine/platform/SettingsStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace level {
namespace {

// A press on the board, clear of the level panel's buttons.
constexpr glm::vec2 kBoard{375.0f, 700.0f};

UIHandHint* Hint() { return engine::FindObjectOfType<UIHandHint>(); }

engine::GameObject* Hand() { return UIManager::Instance()->Finger.Get()->GetGameObject(); }

bool Up(UIHandHint* hint) { return hint->Showing() && hint->Alpha() == 1.0f && Hand()->ActiveInHierarchy(); }

bool Gone(UIHandHint* hint) { return !hint->Showing() && hint->Alpha() == 0.0f && !Hand()->ActiveInHierarchy(); }

int StoredSeen(LevelRun& run) { return run.Host().Settings().GetInt(UIHandHint::KeySeen, -1); }

// The bead over a loose ball of the kind it collects, the finger held until it has caught.
bool CatchOne(LevelRun& run) {
    Bead* bead = Bead::Instance();
    for (const auto& ref : BallMgr::Instance()->Balls())
        if (Ball* b = ref.Get(); b && b->BallType() == bead->CurBallType()) {
            const glm::vec3 at = b->GetTransform()->Position();
            bead->GetTransform()->SetPosition({at.x, bead->GetTransform()->Position().y, at.z});
            break;
        }
    const int before = bead->Catches();
    run.Host().Press(kBoard.x, kBoard.y);
    const bool caught = run.RunUntil([&] { return bead->Catches() > before; }, 1.0);
    run.Host().Release(kBoard.x, kBoard.y);
    run.Steps(2);
    return caught;
}

// Won at once, and on through the success panel to the next level's play.
bool OnToTheNextLevel(LevelRun& run) {
    run.Game()->ChangeState(GameState::LevelWin);
    if (!run.RunUntil([&] { return run.PanelOpen("UISucessPanel"); }, 2.0)) return false;
    run.TapPanel("UISucessPanel", "Active/Continue");
    return run.RunUntilLevelReady() && run.Play();
}

TEST(FirstHint, OnTheFirstLevelItStaysUntilTheFirstCatchAndNotOnTheNextLevel) {
    LevelRun run;
    ASSERT_TRUE(run.StartGame());
    UIHandHint* hint = Hint();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(Gone(hint)) << "not over the start panel";
    ASSERT_TRUE(run.Play());
    run.RunSeconds(0.5);
    EXPECT_TRUE(Up(hint)) << "up from the start of the first level";
    const engine::Text* label = HelperFunc::FindComponent<engine::Text>(hint->GetGameObject(), "Label/Text");
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->GetText().find("STRIPED"), std::string::npos) << "names the kind the bead collects: " << label->GetText();

    // The hand moves: it drags from the balls to their patch.
    auto* hand = UIManager::Instance()->Finger.Get();
    const glm::vec2 first = hand->AnchoredPosition();
    run.RunSeconds(1.0);
    EXPECT_NE(hand->AnchoredPosition(), first);

    run.RunSeconds(12.0);
    EXPECT_TRUE(Up(hint)) << "it does not go by itself";
    EXPECT_EQ(StoredSeen(run), -1);

    ASSERT_TRUE(CatchOne(run));
    EXPECT_FALSE(hint->Showing()) << "gone with the first catch";
    EXPECT_EQ(StoredSeen(run), 1) << "stored as seen";
    run.RunSeconds(UIHandHint::FadeSeconds + 0.1);
    EXPECT_TRUE(Gone(hint));
    run.RunSeconds(UIHandHint::IdleSeconds + 2.0);
    EXPECT_TRUE(Gone(hint)) << "shown once in a level: it does not come back on the first level";

    ASSERT_TRUE(OnToTheNextLevel(run));
    ASSERT_EQ(GameDataAdapter::RealLevel(), 2);
    run.RunSeconds(UIHandHint::IdleSeconds - 1.0);
    EXPECT_TRUE(Gone(hint)) << "seen: the next level starts without it";
}

TEST(FirstHint, OnALaterLevelItComesBackOnceAfterEightSecondsWithoutACatch) {
    RunSetup setup;
    setup.stored = {{"KeyLevel", 3}, {UIHandHint::KeySeen, 1}};
    LevelRun run(setup);
    ASSERT_TRUE(run.StartGame());
    ASSERT_TRUE(run.Play());
    UIHandHint* hint = Hint();
    ASSERT_NE(hint, nullptr);

    // A catch early in the level starts the count again.
    run.RunSeconds(UIHandHint::IdleSeconds - 2.0);
    EXPECT_TRUE(Gone(hint));
    ASSERT_TRUE(CatchOne(run));
    run.RunSeconds(UIHandHint::IdleSeconds - 1.0);
    EXPECT_TRUE(Gone(hint)) << "eight seconds since the catch have not passed";
    run.RunSeconds(1.5);
    EXPECT_TRUE(hint->Showing()) << "eight seconds of play without a catch";
    run.RunSeconds(0.5);
    EXPECT_TRUE(Up(hint));

    ASSERT_TRUE(CatchOne(run));
    EXPECT_FALSE(hint->Showing());
    run.RunSeconds(2.0 * UIHandHint::IdleSeconds);
    EXPECT_TRUE(Gone(hint)) << "once in that level, so it never nags";
    EXPECT_EQ(StoredSeen(run), 1);
}

TEST(FirstHint, WithReducedMotionItIsAStillHandWithAnArrowToThePatch) {
    RunSetup setup;
    setup.stored = {{ComfortSettings::KeyReducedMotion, 1}};
    LevelRun run(setup);
    ASSERT_TRUE(run.StartGame());
    ASSERT_TRUE(run.Play());
    run.RunSeconds(0.5);
    UIHandHint* hint = Hint();
    ASSERT_TRUE(Up(hint));
    engine::Transform* arrow = hint->GetTransform()->Find("Arrow");
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->GetGameObject()->ActiveSelf());
    auto* hand = UIManager::Instance()->Finger.Get();
    const glm::vec2 at = hand->AnchoredPosition();
    const glm::vec3 scale = hand->LocalScale();
    run.RunSeconds(UIHandHint::LoopSeconds * 2.0);
    EXPECT_EQ(hand->AnchoredPosition(), at) << "nothing moves";
    EXPECT_EQ(hand->LocalScale(), scale);
    // The arrow points from the hand toward the kind's patch.
    const glm::vec3 patch = engine::Camera::Main()->WorldToScreenPoint(
        RegionMgr::Instance()->GetRegion(Bead::Instance()->CurBallType())->GetTransform()->Position());
    const glm::vec2 handOnScreen = run.ScreenPointOf(hand->GetGameObject());
    const glm::vec2 arrowOnScreen = run.ScreenPointOf(arrow->GetGameObject());
    const glm::vec2 toPatch = glm::vec2(patch) - handOnScreen, toArrow = arrowOnScreen - handOnScreen;
    EXPECT_GT(glm::dot(toPatch, toArrow), 0.0f);
}

TEST(FirstHint, TapsGoThroughItAndItFollowsTheChosenKind) {
    LevelRun run;
    ASSERT_TRUE(run.StartGame());
    ASSERT_TRUE(run.Play());
    run.RunSeconds(0.5);
    UIHandHint* hint = Hint();
    ASSERT_TRUE(Up(hint));
    // The kind button lies under the hint's layer: the tap reaches it all the same.
    run.TapPanel("UIMainPanel", "Active/Right");
    EXPECT_EQ(Bead::Instance()->CurBallType(), BallType::Right);
    run.Steps(2);
    const engine::Text* label = HelperFunc::FindComponent<engine::Text>(hint->GetGameObject(), "Label/Text");
    EXPECT_NE(label->GetText().find("DOTTED"), std::string::npos) << label->GetText();
    // And the hand now starts where dotted balls lie: over the striped patch, where they spawned.
    const glm::vec3 dottedHome = engine::Camera::Main()->WorldToScreenPoint(
        RegionMgr::Instance()->GetRegion(BallType::Right)->GetTransform()->Position());
    const glm::vec3 stripedHome = engine::Camera::Main()->WorldToScreenPoint(
        RegionMgr::Instance()->GetRegion(BallType::Left)->GetTransform()->Position());
    const glm::vec2 start = run.ScreenPointOf(UIManager::Instance()->Finger.Get()->GetGameObject());
    EXPECT_LT(std::abs(start.x - stripedHome.x), std::abs(start.x - dottedHome.x));
    EXPECT_TRUE(hint->Showing()) << "choosing a kind is no catch";
}

TEST(FirstHint, ItsLineStaysInsideItsBoxWithLargerText) {
    for (int large : {0, 1}) {
        RunSetup setup;
        setup.stored = {{ComfortSettings::KeyLargeText, large}};
        LevelRun run(setup);
        ASSERT_TRUE(run.StartGame());
        ASSERT_TRUE(run.Play());
        run.RunSeconds(0.5);
        UIHandHint* hint = Hint();
        ASSERT_TRUE(Up(hint));
        auto* text = HelperFunc::FindComponent<engine::Text>(hint->GetGameObject(), "Label/Text");
        ASSERT_NE(text, nullptr);
        auto* box = dynamic_cast<engine::RectTransform*>(text->GetTransform()->Parent());
        ASSERT_NE(box, nullptr);
        EXPECT_LT(text->PreferredWidth(), box->SizeDelta().x - 40.0f) << "large text " << large;
        EXPECT_LT(text->PreferredHeight(), box->SizeDelta().y) << "large text " << large;
    }
}

}  // namespace
}  // namespace level
