// Scene values that ask for the impossible (billions of balls or particles, rates past any frame):
// each field has its range, a file past it gets one error and the nearest end, and counts made
// from rates by code stay sound whatever the rate.
#include "engine/assets/SceneFile.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "samples/BallRain.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

namespace {

// One case: the JSON of a single component, the error it must give and a check of the value left
// in the field. The name ends the test's own name, so it must be unique here and hold only
// letters, digits and underscores.
struct ValueCase {
    const char* name;
    const char* component;
    const char* error;  // the one error, after "<file>: object 'Thing': "
    std::function<void(GameObject&)> check;
};

class HostileValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(HostileValueTest, IsOneErrorNamingTheRangeAndTheNearestEndIsUsed) {
    Engine engine;
    LogCapture log;
    SceneFileLoader loader(nullptr, "Scenes/Big.scene.json");
    auto roots =
        loader.LoadScene(std::string(R"({"objects": [{"name": "Thing", "components": [)") + GetParam().component + "]}]}");
    ASSERT_EQ(roots.size(), 1u);
    ASSERT_EQ(log.Count(LogLevel::Error), 1u) << (log.Entries().empty() ? "" : log.Entries()[0].text);
    EXPECT_EQ(log.Entries()[0].text, std::string("Scenes/Big.scene.json: object 'Thing': ") + GetParam().error);
    GetParam().check(*roots[0]);
}

// The result is not tested for null, so use this only in cases whose JSON makes a ParticleSystem.
ParticleSystem& Particles(GameObject& g) { return *g.GetComponent<ParticleSystem>(); }

// A number that fits the field's type goes on to the range check, and the nearest end is stored:
// 2147483647 becomes 100000 and -3 becomes 0. FractionForACount stops earlier: 1e12 does not fit
// an int, so it is refused by type, the message names no replacement and the count stays at 1000.
// In a float field the same 1e12 is a valid number and is cut to 100000.
INSTANTIATE_TEST_SUITE_P(
    Fields, HostileValueTest,
    ::testing::Values(
        ValueCase{"BallCount", R"({"type": "BallRain", "_count": 2147483647})",
                  "component 'engine::BallRain': field '_count': 2147483647 is outside 0 to 100000; 100000 is used",
                  [](GameObject& g) { EXPECT_EQ(g.GetComponent<BallRain>()->Count(), BallRain::kMaxCount); }},
        ValueCase{"BallRate", R"({"type": "BallRain", "_perSecond": 1e12})",
                  "component 'engine::BallRain': field '_perSecond': 1000000000000.0 is outside 0 to 100000; 100000 is used",
                  [](GameObject& g) { EXPECT_EQ(g.GetComponent<BallRain>()->PerSecond(), BallRain::kMaxPerSecond); }},
        ValueCase{"NegativeBallRate", R"({"type": "BallRain", "_perSecond": -5})",
                  "component 'engine::BallRain': field '_perSecond': -5 is outside 0 to 100000; 0 is used",
                  [](GameObject& g) { EXPECT_EQ(g.GetComponent<BallRain>()->PerSecond(), 0.0f); }},
        ValueCase{"MaxParticles", R"({"type": "ParticleSystem", "_main": {"MaxParticles": 2147483647}})",
                  "component 'engine::ParticleSystem': field '_main.MaxParticles': 2147483647 is outside 0 to 100000; "
                  "100000 is used",
                  [](GameObject& g) { EXPECT_EQ(Particles(g).Main().MaxParticles, ParticleSystem::kMaxParticles); }},
        ValueCase{"ParticleRate", R"({"type": "ParticleSystem", "_emission": {"RateOverTime": 1e12}})",
                  "component 'engine::ParticleSystem': field '_emission.RateOverTime': 1000000000000.0 is outside 0 to "
                  "100000; 100000 is used",
                  [](GameObject& g) { EXPECT_EQ(Particles(g).Emission().RateOverTime, 100000.0f); }},
        ValueCase{"NegativeBurst", R"({"type": "ParticleSystem", "_emission": {"BurstCount": -3}})",
                  "component 'engine::ParticleSystem': field '_emission.BurstCount': -3 is outside 0 to 100000; 0 is used",
                  [](GameObject& g) { EXPECT_EQ(Particles(g).Emission().BurstCount, 0); }},
        ValueCase{"FractionForACount", R"({"type": "BallRain", "_count": 1e12})",
                  "component 'engine::BallRain': field '_count': expected an integer from -2147483648 to 2147483647, found "
                  "1000000000000.0",
                  [](GameObject& g) { EXPECT_EQ(g.GetComponent<BallRain>()->Count(), 1000); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameterised tests are registered as "Fields/HostileValueTest", so this plain test can use
// the bare suite name without a clash.
TEST(HostileValueTest, RangesAreInTheReflectionTable) {
    const TypeInfo* rain = TypeRegistry::Instance().Find("BallRain");
    ASSERT_NE(rain, nullptr);
    const FieldInfo* count = rain->FindField("_count");
    ASSERT_TRUE(count && count->range);
    EXPECT_EQ(*count->range, std::make_pair(0.0, 100000.0));
    EXPECT_FALSE(rain->FindField("_seed")->range) << "a field without a range takes any number of its type";
}

// A rate far past a frame's worth is cut to the room left before it becomes a count.
TEST(HostileRateTest, ParticlesAtAnyRateFillUpToTheirMaximum) {
    Engine engine;
    auto* ps = GameObject::Create("Effect")->AddComponent<ParticleSystem>();
    ps->Main().MaxParticles = 50;
    ps->Emission().RateOverTime = 1e12f;
    // This step asks for 1e12 * 0.1 = 1e11 particles, more than an int holds, so the amount has to
    // be cut to the 50 free places while it is still a floating number.
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->ParticleCount(), 50);
    ps->Emission().BurstCount = 2147483647;
    ps->Main().MaxParticles = 80;
    // With 50 alive and a maximum of 80 there is room for 30. Adding the burst to 50 as ints would
    // overflow, so it too must be held against the room left.
    ps->Play();
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->ParticleCount(), 80);
}

TEST(HostileRateTest, BallsAtAnyRateStopAtTheirCount) {
    Engine engine;
    auto root = GameObject::CreateDetached("Bead");
    root->AddComponent<MeshFilter>();
    auto tmpl = std::make_shared<Template>(std::move(root));
    auto* rain = GameObject::Create("Rain")->AddComponent<BallRain>();
    rain->SetBall(tmpl);
    rain->SetCount(30);
    rain->SetPerSecond(1e12f);
    // One frame at this rate is worth about 1.7e10 balls, yet 30 are made; the second frame shows
    // that a full count spawns no more.
    engine.Frame(1.0 / 60.0);
    EXPECT_EQ(rain->Spawned(), 30);
    engine.Frame(1.0 / 60.0);
    EXPECT_EQ(rain->Spawned(), 30);
}

}  // namespace
