#include "TweenFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

class TweenTest : public test::TweenFixture {};

TEST_F(TweenTest, ShortScaleTweenLandsExactlyOnItsEndAtItsDuration) {
    Transform* t = GameObject::Create("Button")->GetTransform();
    bool completed = false;
    Tween::Scale(t, 0.9f, 0.05f).OnComplete([&] { completed = true; });
    // Four frames make 0.04 s, one frame short of the end.
    Frames(4);
    EXPECT_FALSE(completed);
    EXPECT_GT(t->LocalScale().x, 0.9f);
    EXPECT_LT(t->LocalScale().x, 1.0f);
    // The tween has to finish on this very frame, whatever rounding the summed frame times carry,
    // and must land on 0.9 exactly.
    Frames(1);  // 0.05 s of game time
    EXPECT_TRUE(completed);
    EXPECT_EQ(t->LocalScale(), glm::vec3(0.9f));
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    float value = 0.0f;
    Tween::To([] { return 0.0f; }, [&](float v) { value = v; }, 1.0f, 1.0f);
    Seconds(0.5);
    EXPECT_NEAR(value, 0.75f, 1e-4f);  // out-quad at half time: 1 - (1 - 0.5)^2
}

struct EaseCase {
    Ease ease;
    // The curve's value at time 0.5, such as 0.5 cubed = 0.125 for InCubic. It may lie outside 0
    // to 1: InBack dips below zero.
    float atHalf;
};
// Needs no engine, because Evaluate is a plain function of the ease and the time.
class EaseCurveTest : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseCurveTest, CurvesPassTheirKnownMidpointsAndPinTheEnds) {
    auto [ease, half] = GetParam();
    // The ends are compared exactly, since a tween can only land on its end value if the curve
    // gives exactly 1 there. The midpoints get a tolerance because the table holds rounded
    // numbers.
    EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f);
    EXPECT_NEAR(Evaluate(ease, 0.5f), half, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Curves, EaseCurveTest,
                         ::testing::Values(EaseCase{Ease::Linear, 0.5f}, EaseCase{Ease::InQuad, 0.25f},
                                           EaseCase{Ease::OutQuad, 0.75f}, EaseCase{Ease::InOutQuad, 0.5f},
                                           EaseCase{Ease::InCubic, 0.125f}, EaseCase{Ease::OutCubic, 0.875f},
                                           EaseCase{Ease::InSine, 0.29289f}, EaseCase{Ease::OutSine, 0.70711f},
                                           EaseCase{Ease::InBack, -0.0877f}, EaseCase{Ease::OutBounce, 0.7656f}));

TEST_F(TweenTest, EaseOvershootsForBackAndElastic) {
    float maxValue = 0.0f;
    // The setter keeps the largest value seen, because the overshoot lies in the middle of the run
    // and is gone when the tween ends at 1.
    Tween::To([] { return 0.0f; }, [&](float v) { maxValue = std::max(maxValue, v); }, 1.0f, 1.0f).SetEase(Ease::OutBack);
    Seconds(1.0);
    EXPECT_GT(maxValue, 1.05f);
    float minValue = 0.0f;
    // Samples the curve directly from 0.01 to 0.99; the dip below zero happens between the ends.
    for (int i = 1; i < 100; ++i) minValue = std::min(minValue, Evaluate(Ease::InElastic, i / 100.0f));
    EXPECT_LT(minValue, -0.05f);
}

TEST_F(TweenTest, TweensRunOnScaledTime) {
    float value = 0.0f;
    Tween::To([] { return 0.0f; }, [&](float v) { value = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    Time::SetTimeScale(0.5f);
    // Seconds counts unscaled frame time here: 100 frames of 0.01 s at half speed give the tween
    // 0.5 s. At scale zero the same number of frames gives it nothing.
    Seconds(1.0);
    EXPECT_NEAR(value, 0.5f, 1e-4f);
    Time::SetTimeScale(0.0f);
    Seconds(1.0);
    EXPECT_NEAR(value, 0.5f, 1e-4f);
}

TEST_F(TweenTest, StartValueIsReadWhenTheTweenFirstRuns) {
    Transform* t = GameObject::Create()->GetTransform();
    auto tw = Tween::LocalMove(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
    t->SetLocalPosition({4, 0, 0});  // moved after creation, before the first tween phase
    Seconds(0.5);
    // Half way from 4 to 10 is 7. A start value read at creation would have given 5.
    EXPECT_NEAR(t->LocalPosition().x, 7.0f, 1e-4f);
    EXPECT_TRUE(tw.IsActive());
}

TEST_F(TweenTest, ZeroDurationCompletesInTheFrameItStarts) {
    Transform* t = GameObject::Create()->GetTransform();
    int completions = 0;
    Tween::Scale(t, 3.0f, 0.0f).OnComplete([&] { ++completions; });
    Frames(1);
    EXPECT_EQ(t->LocalScale(), glm::vec3(3.0f));
    EXPECT_EQ(completions, 1);
    // Further frames must not report the completion again.
    Frames(3);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, TweenStartedInACallbackRunsFromTheNextTweenPhase) {
    // A marker outside the tween's range of 0 to 1, so an untouched value can be told from one the
    // setter wrote.
    float second = -1.0f;
    // With zero duration this tween completes in the first frame, so its callback creates the
    // second tween in the middle of the tween phase.
    Tween::To([] { return 0.0f; }, [](float) {}, 1.0f, 0.0f).OnComplete([&] {
        Tween::To([] { return 0.0f; }, [&](float v) { second = v; }, 1.0f, 0.1f).SetEase(Ease::Linear);
    });
    Frames(1);
    EXPECT_EQ(second, -1.0f);  // made during the phase: it has not run yet
    Frames(1);
    // One frame of 0.01 s out of 0.1 s gives 0.1. The frame in which the tween was made is not
    // caught up.
    EXPECT_NEAR(second, 0.1f, 1e-4f);
}

TEST_F(TweenTest, MoveYAndLocalMoveYChangeOnlyY) {
    GameObject* parent = GameObject::Create("P");
    // With the parent at height 5, the child's local height of 1 is a world height of 6. MoveY
    // works on the world height and LocalMoveY on the local one, so a local height of 0 ends at
    // world height 5.
    parent->GetTransform()->SetPosition({0, 5, 0});
    Transform* t = GameObject::Create("C", parent->GetTransform())->GetTransform();
    t->SetLocalPosition({1, 1, 1});
    Tween::MoveY(t, 8.0f, 0.1f);
    Seconds(0.1);
    EXPECT_NEAR(t->Position().y, 8.0f, 1e-5f);
    EXPECT_NEAR(t->LocalPosition().x, 1.0f, 1e-6f);
    Tween::LocalMoveY(t, 0.0f, 0.1f);
    Seconds(0.1);
    EXPECT_NEAR(t->Position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(t->LocalPosition().z, 1.0f, 1e-6f);
}

TEST_F(TweenTest, KillWithoutCompletingLeavesTheValueWhereItWas) {
    Transform* t = GameObject::Create()->GetTransform();
    bool completed = false;
    auto tw = Tween::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
    Seconds(0.3);
    tw.Kill();
    // Kept to compare after more frames: 0.3 s of a 1 s linear move to 10 leaves x at 3, and it
    // must stay there.
    glm::vec3 at = t->Position();
    EXPECT_NEAR(at.x, 3.0f, 1e-4f);
    Seconds(0.5);
    EXPECT_EQ(t->Position(), at);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndReportsIt) {
    Transform* t = GameObject::Create()->GetTransform();
    bool completed = false;
    auto tw = Tween::Move(t, {10, 0, 0}, 1.0f).OnComplete([&] { completed = true; });
    Seconds(0.3);
    // Completion happens inside the call; no frame follows it before the checks.
    tw.Kill(true);
    EXPECT_EQ(t->Position(), glm::vec3(10, 0, 0));
    EXPECT_TRUE(completed);
}

TEST_F(TweenTest, KillTargetStopsEveryTweenOfThatTargetOnly) {
    Transform* a = GameObject::Create("A")->GetTransform();
    Transform* b = GameObject::Create("B")->GetTransform();
    Tween::Scale(a, 2.0f, 1.0f);
    Tween::LocalMove(a, {1, 1, 1}, 1.0f);
    Tween::Scale(b, 2.0f, 1.0f);
    Frames(1);
    // Returns how many tweens were stopped: the scale and the move of a, but not the scale of b.
    EXPECT_EQ(Tween::KillTarget(a), 2);
    glm::vec3 scaleA = a->LocalScale();
    Seconds(1.0);
    EXPECT_EQ(a->LocalScale(), scaleA);
    // The other target's tween ran on undisturbed to its end, which also brings the active count
    // to zero.
    EXPECT_EQ(b->LocalScale(), glm::vec3(2.0f));
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, DestroyedTargetStopsItsTweenWithoutError) {
    GameObject* go = GameObject::Create("Doomed");
    bool completed = false;
    auto tw = Tween::Scale(go->GetTransform(), 0.0f, 1.0f).OnComplete([&] { completed = true; });
    Frames(2);
    // Made after the first frames, so that it counts only what the destruction and the later
    // frames log.
    LogCapture log;
    DestroyImmediate(go);
    // Runs past the tween's 1 s duration, so a completion that was still pending would have shown
    // up.
    Seconds(1.5);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_FALSE(completed);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_F(TweenTest, HandlesStaySafeAfterTheTweenFinishedAndItsSlotIsReused) {
    float a = 0.0f, b = 0.0f;
    auto first = Tween::To([] { return 0.0f; }, [&](float v) { a = v; }, 1.0f, 0.01f);
    Frames(2);
    EXPECT_FALSE(first.IsActive());
    auto second = Tween::To([] { return 0.0f; }, [&](float v) { b = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    EXPECT_EQ(first.Slot(), second.Slot());  // the slot came back...
    first.Kill();                            // ...but the old handle cannot reach the new tween
    first.OnComplete([] { FAIL(); });
    Seconds(0.5);
    EXPECT_TRUE(second.IsActive());
    EXPECT_NEAR(b, 0.5f, 1e-4f);
}

TEST_F(TweenTest, HandleFromAnEngineThatWentIsInactiveInTheNext) {
    Tween old;
    {
        // A second engine that lives only to the end of this block, while the handle declared
        // outside outlives it.
        Engine other;
        old = Tween::To([] { return 0.0f; }, [](float) {}, 1.0f, 5.0f);
        EXPECT_TRUE(old.IsActive());
    }
    Tween fresh = Tween::To([] { return 0.0f; }, [](float) {}, 1.0f, 5.0f);
    EXPECT_TRUE(fresh.IsActive());
    // The old handle must not be taken for a tween of the engine now in use, even with a new tween
    // running there.
    EXPECT_FALSE(old.IsActive());
}

TEST_F(TweenTest, LoopsRestartFromTheStart) {
    std::vector<float> seen;
    int completions = 0;
    Tween::To([] { return 0.0f; }, [&](float v) { seen.push_back(v); }, 1.0f, 0.1f)
        .SetEase(Ease::Linear)
        .SetLoops(2)
        .OnComplete([&] { ++completions; });
    // SetLoops(2) means two passes in all. At 0.15 s the second pass of 0.1 s is half done, so the
    // value is back at 0.5.
    Seconds(0.15);
    EXPECT_NEAR(seen.back(), 0.5f, 1e-4f);
    Seconds(0.1);
    EXPECT_EQ(seen.back(), 1.0f);
    // Completion is reported once, after the last pass, and not once per pass.
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, EndlessTweenRepeatsUntilKilledAndCompletingLandsOnItsEnd) {
    float value = -1.0f;
    int completions = 0;
    auto tw = Tween::To([] { return 0.0f; }, [&](float v) { value = v; }, 1.0f, 0.1f)
                  .SetEase(Ease::Linear)
                  .SetLoops(-1)
                  .OnComplete([&] { ++completions; });
    // 103 frames are ten passes of 0.1 s and 0.03 s of the next, which gives 0.3.
    Seconds(1.03);  // ten passes and a bit: back near the start
    EXPECT_NEAR(value, 0.3f, 1e-3f);
    EXPECT_TRUE(tw.IsActive());
    EXPECT_EQ(completions, 0);
    // An endless tween has no last pass, so completing it writes the end value of a pass, reports
    // completion once and stops it.
    tw.Kill(true);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tw.IsActive());
    Seconds(0.1);
    EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenTest, DelayHoldsTheStart) {
    float v = -1.0f;
    Tween::To([] { return 0.0f; }, [&](float x) { v = x; }, 1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    // Still inside the delay of 0.5 s: the setter has not been called at all, so the marker -1 is
    // intact.
    Seconds(0.4);
    EXPECT_EQ(v, -1.0f);
    // At 1.0 s the delay has used up 0.5 s, which leaves the tween half way through.
    Seconds(0.6);
    EXPECT_NEAR(v, 0.5f, 1e-4f);
}

TEST_F(TweenTest, CallbacksMayKillTheirOwnTween) {
    int updates = 0;
    // Declared before the tween is made so that the callback can capture it by reference. The
    // callback first runs in a later frame, when the handle has been assigned.
    Tween self;
    self = Tween::To([] { return 0.0f; }, [](float) {}, 1.0f, 1.0f).OnUpdate([&] {
        ++updates;
        self.Kill();
    });
    Frames(3);
    // Three frames ran, but the kill in the first update has to prevent the other two.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

// Completing from inside the tween's own callbacks must not start the completion over and over.
TEST_F(TweenTest, CallbacksMayCompleteTheirOwnTween) {
    float value = 0.0f;
    int updates = 0, completions = 0;
    Tween self;
    self = Tween::To([] { return 0.0f; }, [&](float v) { value = v; }, 1.0f, 1.0f)
               .OnUpdate([&] {
                   ++updates;
                   self.Kill(true);
               })
               .OnComplete([&] {
                   ++completions;
                   self.Kill(true);
               });
    Frames(3);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_LE(updates, 2);
    EXPECT_FALSE(self.IsActive());
    EXPECT_EQ(Tween::ActiveCount(), 0);

    int seqCompletions = 0;
    Sequence seq = Sequence::Create();
    seq.Append(Tween::To(
                   nullptr, [&](float v) { value = v; }, 5.0f, 1.0f))
        .OnUpdate([&] { seq.Kill(true); })
        .OnComplete([&] { ++seqCompletions; });
    Frames(2);
    EXPECT_EQ(value, 5.0f);
    EXPECT_EQ(seqCompletions, 1);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, TweenWithoutTargetOrSetterIsRefused) {
    LogCapture log;
    EXPECT_FALSE(Tween::Scale(nullptr, 1.0f, 1.0f).IsActive());
    // It is the missing setter that gets this refused; a null getter alone is accepted. Each
    // refusal logs one error and returns an inactive handle.
    EXPECT_FALSE(Tween::To(nullptr, nullptr, 1.0f, 1.0f).IsActive());
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndOthersGoOn) {
    LogCapture log;
    bool other = false;
    // The exception has to be caught and logged per callback. Otherwise it would leave the frame,
    // and the second tween, due in the same frame, would not complete.
    Tween::To([] { return 0.0f; }, [](float) {}, 1.0f, 0.0f).OnComplete([] { throw std::runtime_error("boom"); });
    Tween::To([] { return 0.0f; }, [](float) {}, 1.0f, 0.0f).OnComplete([&] { other = true; });
    Frames(1);
    EXPECT_TRUE(other);
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "boom"));
}

}  // namespace
