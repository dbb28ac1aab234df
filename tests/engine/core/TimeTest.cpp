#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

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
    double carried;
};

class AccumulatorTest : public ::testing::TestWithParam<AccumulatorCase> {};

TEST_P(AccumulatorTest, StepsAndCarry) {
    const auto& c = GetParam();
    Engine engine;
    if (c.cap > 0) Time::SetMaximumDeltaTime(c.cap);
    auto* counter = GameObject::Create("C")->AddComponent<StepCounter>();
    std::vector<int> perFrame;
    for (int i = 0; i < c.frames; ++i) {
        int before = counter->steps;
        engine.Frame(c.frame);
        perFrame.push_back(counter->steps - before);
    }
    EXPECT_EQ(perFrame, c.stepsPerFrame);
    EXPECT_NEAR(engine.Clock().accumulator, c.carried, 1e-6);
    EXPECT_FLOAT_EQ(counter->seenFixedDelta, 0.02f) << "DeltaTime inside FixedUpdate is the step";
}

INSTANTIATE_TEST_SUITE_P(
    Frames, AccumulatorTest,
    ::testing::Values(AccumulatorCase{"FiftyMs", 0.05, 0, 2, {2, 3}, 0.0},
                      AccumulatorCase{"FiftyMsOnce", 0.05, 0, 1, {2}, 0.01},
                      AccumulatorCase{"SevenHundredMsCapLifted", 0.7, 1.0f, 1, {35}, 0.0},
                      AccumulatorCase{"OneSecondDefaultCap", 1.0, 0, 1, {16}, 1.0 / 3.0 - 0.32},
                      AccumulatorCase{"SixtiethOfASecond", 1.0 / 60.0, 0, 6, {0, 1, 1, 1, 1, 1}, 0.1 - 0.1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Time, TimeScaleZeroStopsScaledTimeAndPhysics) {
    Engine engine;
    auto* counter = GameObject::Create("C")->AddComponent<StepCounter>();
    engine.Frame(0.02);
    Time::SetTimeScale(0.0f);
    double t = Time::TimeSinceStart();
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
    EXPECT_NEAR(Time::TimeSinceStart(), 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(Time::UnscaledTime(), 1.0, 1e-9);
    EXPECT_NEAR(Time::DeltaTime(), 1.0f / 3.0f, 1e-6);
}

}  // namespace
