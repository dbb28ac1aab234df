#include "TweenFixture.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

class SequenceTest : public test::TweenFixture {};

TEST_F(SequenceTest, InsertAtZeroRunsInParallelWithAppends) {
    Transform* logo = GameObject::Create("Logo")->GetTransform();
    float alpha = 1.0f;
    bool fadeDone = false;
    auto seq = Sequence::Create();
    seq.Append(Tween::Scale(logo, 3.0f, 1.0f).SetEase(Ease::Linear));
    seq.Insert(0.0f,
               Tween::To([&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
                   fadeDone = true;
               }));
    EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
    Seconds(0.5);
    EXPECT_NEAR(logo->LocalScale().x, 2.0f, 1e-4f);
    EXPECT_NEAR(alpha, 0.5f, 1e-4f);
    Seconds(0.5);
    EXPECT_EQ(logo->LocalScale(), glm::vec3(3.0f));
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_TRUE(fadeDone);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, AppendsPlayOneAfterAnotherWithIntervalsAndCallbacks) {
    std::vector<std::string> events;
    float v = 0.0f;
    auto seq = Sequence::Create();
    seq.AppendInterval(0.5f)
        .AppendCallback([&] { events.push_back("fill"); })
        .AppendInterval(2.0f)
        .AppendCallback([&] { events.push_back("bottles"); })
        .Append(Tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.5f))
        .OnComplete([&] { events.push_back("done"); });
    EXPECT_FLOAT_EQ(seq.Duration(), 3.0f);
    // 49 frames, one short of the callback due at 0.5 s. The next two frames carry the clock to
    // 0.51 s, past it.
    Seconds(0.49);
    EXPECT_TRUE(events.empty());
    Seconds(0.02);
    ASSERT_EQ(events, std::vector<std::string>{"fill"});
    // Now at 2.51 s: the second callback was due at 0.5 + 2.0 = 2.5 s, and the tween after it has
    // run for about 0.01 s, enough to lift v above zero.
    Seconds(2.0);
    ASSERT_EQ(events, (std::vector<std::string>{"fill", "bottles"}));
    EXPECT_GT(v, 0.0f);
    Seconds(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"fill", "bottles", "done"}));
    EXPECT_EQ(v, 1.0f);
}

TEST_F(SequenceTest, DurationIsTheLongestTrack) {
    auto seq = Sequence::Create();
    seq.Append(Tween::To(
        nullptr, [](float) {}, 1.0f, 1.0f));
    seq.Insert(0.2f, Tween::To(
                         nullptr, [](float) {}, 1.0f, 3.0f));
    seq.Insert(0.0f, Tween::To(
                         nullptr, [](float) {}, 1.0f, 0.5f));
    EXPECT_FLOAT_EQ(seq.Duration(), 3.2f);
}

// The flow-light pulse: 2.4 s per pass, looping without end.
TEST_F(SequenceTest, EndlessSequenceRestartsFromItsStart) {
    Transform* button = GameObject::Create("Btn")->GetTransform();
    int passes = 0;
    auto seq = Sequence::Create();
    seq.AppendInterval(0.1f)
        .AppendCallback([&] { ++passes; })
        .Append(Tween::To([] { return 0.0f; }, [](float) {}, 1.08f, 1.0f))
        .Append(Tween::Scale(button, 0.9f, 0.2f))
        .Append(
            Tween::To([] { return 0.0f; }, [&](float t) { button->SetLocalScale(glm::vec3(1 + 0.3f * t / 5)); }, 5.0f, 0.2f))
        .Append(
            Tween::To([] { return 0.0f; }, [&](float t) { button->SetLocalScale(glm::vec3(1.3f - 0.4f * t / 5)); }, 5.0f, 0.2f))
        .Append(Tween::Scale(button, 1.0f, 0.2f))
        .AppendInterval(0.5f)
        .SetLoops(-1);
    EXPECT_FLOAT_EQ(seq.Duration(), 2.4f);
    Seconds(1.2);  // in the first scale-down
    EXPECT_EQ(passes, 1);
    EXPECT_LT(button->LocalScale().x, 1.0f);
    Seconds(1.0);  // in the closing interval of pass one
    EXPECT_EQ(button->LocalScale(), glm::vec3(1.0f));
    Seconds(0.3);  // 2.5 s: pass two began and its callback ran again
    EXPECT_EQ(passes, 2);
    Seconds(2.4 * 3 + 0.05);  // 9.75 s: 0.15 s into pass five
    EXPECT_EQ(passes, 5);
    EXPECT_TRUE(seq.IsActive());
    Seconds(1.05);  // 10.8 s is 1.2 s into pass five: the first scale-down is running again
    EXPECT_LT(button->LocalScale().x, 1.0f);
    seq.Kill();
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(SequenceTest, KillWithoutCompletingSkipsTheRest) {
    Transform* t = GameObject::Create()->GetTransform();
    bool later = false;
    auto seq = Sequence::Create();
    seq.Append(Tween::LocalMove(t, {4, 0, 0}, 1.0f).SetEase(Ease::Linear)).AppendCallback([&] { later = true; });
    Seconds(0.5);
    seq.Kill();
    // Runs past 1.0 s, when the callback would have been due, so the false flag below shows that
    // the kill dropped it.
    Seconds(1.0);
    EXPECT_NEAR(t->LocalPosition().x, 2.0f, 1e-4f);
    EXPECT_FALSE(later);
}

TEST_F(SequenceTest, KillCompletingRunsTheRestAtOnce) {
    Transform* t = GameObject::Create()->GetTransform();
    bool later = false, done = false;
    auto seq = Sequence::Create();
    seq.Append(Tween::LocalMove(t, {4, 0, 0}, 1.0f)).AppendCallback([&] { later = true; }).OnComplete([&] { done = true; });
    Seconds(0.5);
    // No frame is stepped after this call, so the end position and both callbacks have to come
    // from within Kill itself.
    seq.Kill(true);
    EXPECT_EQ(t->LocalPosition(), glm::vec3(4, 0, 0));
    EXPECT_TRUE(later);
    EXPECT_TRUE(done);
}

TEST_F(SequenceTest, KillTargetFindsASequenceTiedToIt) {
    Transform* t = GameObject::Create()->GetTransform();
    auto seq = Sequence::Create();
    seq.Append(Tween::Scale(t, 2.0f, 1.0f)).SetTarget(t);
    Frames(1);
    // The count is 1 although the child scales the same transform: the sequence is killed as a
    // whole and its child is not counted separately.
    EXPECT_EQ(Tween::KillTarget(t), 1);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, DestroyedTargetInsideASequenceIsSkippedAndTheSequenceGoesOn) {
    GameObject* go = GameObject::Create("Coin");
    bool returned = false;
    auto seq = Sequence::Create();
    seq.Append(Tween::Move(go->GetTransform(), {1, 1, 0}, 0.2f)).AppendInterval(0.5f).AppendCallback([&] { returned = true; });
    // Leaves the move a quarter done, at 0.05 of 0.2 s, when its target is destroyed. The callback
    // is due at 0.7 s and 1.05 s have run by the check.
    Frames(5);
    DestroyImmediate(go);
    Seconds(1.0);
    EXPECT_TRUE(returned);
}

TEST_F(SequenceTest, LargeFrameFiresEveryCallbackInOrder) {
    std::vector<int> order;
    auto seq = Sequence::Create();
    seq.AppendCallback([&] { order.push_back(1); })
        .AppendInterval(0.1f)
        .AppendCallback([&] { order.push_back(2); })
        .AppendInterval(0.1f)
        .AppendCallback([&] { order.push_back(3); });
    // A single frame of 0.3 s jumps over the callbacks at 0, 0.1 and 0.2 s. Each one must still
    // fire, in timeline order.
    Frames(1, 0.3);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// The delay is in seconds and is spent once, before the first pass. The loops count passes in
// total, so 1 means no repeat.
struct TimedChildCase {
    float delay;
    int loops;
};

// Uses WithParamInterface because SequenceTest already derives from testing::Test; TestWithParam
// would bring in that base a second time.
class TimedChildTest : public SequenceTest, public ::testing::WithParamInterface<TimedChildCase> {};

// A child's delay and every one of its passes take up the sequence's time.
TEST_P(TimedChildTest, WhatFollowsAChildStartsWhenItsDelayAndLoopsHavePassed) {
    constexpr float kPass = 0.3f, kAfter = 0.2f;
    const TimedChildCase c = GetParam();
    // For a delay of 0.25 s and 2 loops this gives 0.25 + 2 x 0.3 = 0.85 s.
    const double childEnd = c.delay + kPass * c.loops;
    float child = 0.0f, after = 0.0f;
    bool followed = false, completed = false;
    auto seq = Sequence::Create();
    seq.Append(Tween::To([&] { return child; }, [&](float v) { child = v; }, 1.0f, kPass)
                   .SetEase(Ease::Linear)
                   .SetDelay(c.delay)
                   .SetLoops(c.loops))
        .AppendCallback([&] { followed = true; })
        .Append(Tween::To([&] { return after; }, [&](float v) { after = v; }, 1.0f, kAfter))
        .OnComplete([&] { completed = true; });
    EXPECT_NEAR(seq.Duration(), childEnd + kAfter, 1e-5);

    // Stops two frames before the child's end. The 0.04 s step after it lands two frames beyond,
    // so the callback must fire between the two checks.
    Seconds(childEnd - 0.02);
    EXPECT_FALSE(followed) << "the child still plays its last pass";
    EXPECT_EQ(after, 0.0f);
    Seconds(0.04);
    EXPECT_TRUE(followed);
    EXPECT_EQ(child, 1.0f);
    EXPECT_GT(after, 0.0f);
    EXPECT_FALSE(completed);
    // Brings the clock to 0.18 s after the child's end, two frames before the following tween's
    // 0.2 s are over.
    Seconds(kAfter - 0.04);
    EXPECT_FALSE(completed) << "the sequence ends only after what follows the child";
    Seconds(0.04);
    EXPECT_TRUE(completed);
    EXPECT_EQ(after, 1.0f);
}

// A plain child first, then the delay alone, the loops alone and both together, so that a failing
// name tells which of them is miscounted.
INSTANTIATE_TEST_SUITE_P(DelaysAndLoops, TimedChildTest,
                         ::testing::Values(TimedChildCase{0.0f, 1}, TimedChildCase{0.25f, 1}, TimedChildCase{0.0f, 3},
                                           TimedChildCase{0.25f, 2}),
                         [](const ::testing::TestParamInfo<TimedChildCase>& info) {
                             // Test names may not contain a dot, so the delay is written in
                             // hundredths of a second: 0.25 with one loop becomes Delay25csLoops1.
                             return "Delay" + std::to_string(static_cast<int>(info.param.delay * 100)) + "csLoops" +
                                    std::to_string(info.param.loops);
                         });

TEST_F(SequenceTest, NestedTweenCannotBeKilledAlone) {
    LogCapture log;
    auto inner = Tween::To(
        nullptr, [](float) {}, 1.0f, 1.0f);
    auto seq = Sequence::Create();
    seq.Append(inner);
    inner.Kill();
    EXPECT_TRUE(inner.IsActive());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "kill the sequence"));
    seq.Kill();
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, SequenceCannotHoldItself) {
    LogCapture log;
    auto seq = Sequence::Create();
    // The call is refused with an error, and the sequence itself stays active.
    seq.Append(seq);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot hold itself"));
    EXPECT_TRUE(seq.IsActive());
}

}  // namespace
