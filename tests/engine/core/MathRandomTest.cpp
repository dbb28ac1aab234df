#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <limits>

using namespace engine;

namespace {

TEST(Math, LerpAngleTakesTheShorterWay) {
    // The result is not wrapped: the short way from 350 to 10 is +20, and half of it gives 360.
    // The reverse goes -20, so 10 - 10 = 0.
    EXPECT_FLOAT_EQ(math::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(math::LerpAngle(10.0f, 350.0f, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(math::DeltaAngle(180.0f, -180.0f), 0.0f);
    EXPECT_FLOAT_EQ(math::Lerp(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_FLOAT_EQ(math::Clamp01(-3.0f), 0.0f);
    EXPECT_TRUE(math::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(math::Approximately(1.0f, 1.001f));
}

TEST(Math, SlerpAndLookRotation) {
    glm::quat a = math::AngleAxis(0, {0, 1, 0}), b = math::AngleAxis(90, {0, 1, 0});
    EXPECT_NEAR(math::Angle(math::Slerp(a, b, 0.5f), math::AngleAxis(45, {0, 1, 0})), 0.0f, 1e-2f);
    glm::vec3 f = math::LookRotation({1, 0, 0}) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    // Straight down is parallel to the y axis, where an up vector along y gives no sideways
    // direction.
    glm::vec3 down = math::LookRotation({0, -1, 0}) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(down.y, -1.0f, 1e-5f);
}

TEST(Random, SameSeedSameSequenceAndRanges) {
    Random a(42), b(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
    Random r(7);
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(3, 6);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 6) << "the integer maximum is exclusive";
        sawMin |= v == 3;
        // Float arguments pick the overload whose maximum may be returned, unlike the integer one.
        float f = r.Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
        EXPECT_LE(glm::length(r.InsideUnitCircle()), 1.0f + 1e-6f);
        EXPECT_NEAR(glm::length(r.OnUnitSphere()), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::length(r.RotationUniform()), 1.0f, 1e-5f);
    }
    EXPECT_TRUE(sawMin);
    // An empty range returns its minimum.
    EXPECT_EQ(r.Range(5, 5), 5);
}

}  // namespace

namespace {

// The same seed draws the same integers in every build: the web build's standard library is
// another one, and std::uniform_int_distribution is each library's own (libstdc++ and libc++ draw
// different numbers). Pinned; mt19937_64, which the draws stand on, is fixed to the bit by the
// standard, so these hold on any library.
TEST(Random, IntegerDrawsAreTheSameOnEveryStandardLibrary) {
    struct Draw {
        int min, max, expected;
    };
    const Draw draws[] = {{0, 1000, 15},
                          {0, 1000, 250},
                          {-5, 5, 3},
                          {0, 2, 0},
                          {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 1959935588},
                          {3, 6, 3}};
    Random r(7);
    for (const Draw& d : draws) EXPECT_EQ(r.Range(d.min, d.max), d.expected) << d.min << ".." << d.max;
}

}  // namespace
