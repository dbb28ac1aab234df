#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Also keeps the DeltaTime seen inside the step, which must be the step's length and not the
// frame's.
struct StepCounter : Behaviour {
    int steps = 0;
    float seenFixedDelta = 0.0f;
    void FixedUpdate() override {
        ++steps;
        seenFixedDelta = Time::DeltaTime();
    }
};

struct AccumulatorCase {
    const char* name;
    double frame;
    float cap;  // 0 keeps the default cap
    int frames;
    std::vector<int> stepsPerFrame;
    // Seconds still in the accumulator after the last frame.
    double carried;
    float step = 0.0f;  // 0 keeps the default step; set on the clock itself, as any caller could
};

class AccumulatorTest : public ::testing::TestWithParam<AccumulatorCase> {};

TEST_P(AccumulatorTest, StepsAndCarry) {
    const auto& c = GetParam();
    Engine engine;
    if (c.cap > 0) Time::SetMaximumDeltaTime(c.cap);
    // Written past SetFixedDeltaTime, which would refuse a value like 1e-30, so that the limit
    // inside the step loop is reached.
    if (c.step > 0) engine.Clock().fixedDeltaTime = c.step;
    auto* counter = GameObject::Create("C")->AddComponent<StepCounter>();
    std::vector<int> perFrame;
    for (int i = 0; i < c.frames; ++i) {
        int before = counter->steps;
        engine.Frame(c.frame);
        perFrame.push_back(counter->steps - before);
    }
    EXPECT_EQ(perFrame, c.stepsPerFrame);
    EXPECT_NEAR(engine.Clock().accumulator, c.carried, 1e-6);
    EXPECT_FLOAT_EQ(counter->seenFixedDelta, c.step > 0 ? c.step : 0.02f) << "DeltaTime inside FixedUpdate is the step";
}

INSTANTIATE_TEST_SUITE_P(
    Frames, AccumulatorTest,
    ::testing::Values(
        AccumulatorCase{"FiftyMs", 0.05, 0, 2, {2, 3}, 0.0}, AccumulatorCase{"FiftyMsOnce", 0.05, 0, 1, {2}, 0.01},
        AccumulatorCase{"SevenHundredMsCapLifted", 0.7, 1.0f, 1, {35}, 0.0},
        AccumulatorCase{"OneSecondDefaultCap", 1.0, 0, 1, {16}, 1.0 / 3.0 - 0.32},
        AccumulatorCase{"SixtiethOfASecond", 1.0 / 60.0, 0, 6, {0, 1, 1, 1, 1, 1}, 0.1 - 0.1},
        // The shortest step allowed in the longest frame runs in full...
        AccumulatorCase{"ShortestStepLongestFrame", 1.0, 0, 1, {333}, 1.0 / 3.0 - 333 * static_cast<double>(0.001f), 0.001f},
        // ...while one too small to move the accumulator stops at the cap, and what is left is dropped.
        AccumulatorCase{"StepTooSmallToCount", 0.02, 0, 2, {kMaxFixedStepsPerFrame, kMaxFixedStepsPerFrame}, 0.0, 1e-30f},
        AccumulatorCase{"LongFramePastTheCap", 30.0, 100.0f, 1, {kMaxFixedStepsPerFrame}, 0.0, 0.05f}),
    [](const auto& info) { return std::string(info.param.name); });

// A step outside the allowed range is one error and leaves the step as it was.
TEST(Time, FixedStepOutsideItsRangeIsRefused) {
    Engine engine;
    struct Ask {
        float step;
        bool taken;
    };
    // The order matters, since each refusal must keep the value accepted before it: 0.25 stands
    // through all the refused ones until 0.05 is taken. NaN is included because every ordinary
    // comparison with it is false.
    for (const Ask& a : {Ask{0.001f, true}, Ask{0.25f, true}, Ask{1e-30f, false}, Ask{0.0f, false}, Ask{-0.02f, false},
                         Ask{0.3f, false}, Ask{std::nanf(""), false}, Ask{0.05f, true}}) {
        const float before = Time::FixedDeltaTime();
        // A new capture each time round, so the count covers this request alone.
        LogCapture log;
        Time::SetFixedDeltaTime(a.step);
        EXPECT_EQ(log.Count(LogLevel::Error), a.taken ? 0u : 1u) << a.step;
        EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), a.taken ? a.step : before) << a.step;
        if (!a.taken) {
            EXPECT_TRUE(log.Contains(LogLevel::Error, "is outside 0.001 to 0.25 s")) << a.step;
        }
    }
}

TEST(Time, TimeScaleZeroStopsScaledTimeAndPhysics) {
    Engine engine;
    auto* counter = GameObject::Create("C")->AddComponent<StepCounter>();
    engine.Frame(0.02);
    Time::SetTimeScale(0.0f);
    double t = Time::TimeSinceStart();
    // Ten frames at scale zero add 0.2 s of unscaled time to the first 0.02, and no step to the
    // one already run.
    for (int i = 0; i < 10; ++i) engine.Frame(0.02);
    EXPECT_EQ(counter->steps, 1);
    EXPECT_DOUBLE_EQ(Time::TimeSinceStart(), t);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_NEAR(Time::UnscaledTime(), 0.22, 1e-9);
    EXPECT_EQ(Time::FrameCount(), 11u);
}

TEST(Time, CapLimitsScaledButNotUnscaledTime) {
    Engine engine;
    engine.Frame(1.0);
    // The default cap lets just a third of the one-second frame into scaled time, while unscaled
    // time takes it whole.
    EXPECT_NEAR(Time::TimeSinceStart(), 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(Time::UnscaledTime(), 1.0, 1e-9);
    EXPECT_NEAR(Time::DeltaTime(), 1.0f / 3.0f, 1e-6);
}

}  // namespace
