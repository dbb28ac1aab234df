#include "game/helpers/ChanceRoll.h"
#include "game/helpers/ColorHelper.h"
#include "game/helpers/RandomHelper.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace {

// The engine's random source is seeded, so the counts below are those of one fixed run.
class ChanceRollTest : public ::testing::Test {
protected:
    engine::Engine engine;
};

TEST_F(ChanceRollTest, WeightsDecideHowOftenAndZeroNeverWins) {
    struct Case {
        std::vector<float> weights;
        std::vector<float> shares;  // expected share of each index
    };
    const Case cases[] = {
        {{1, 0, 3}, {0.25f, 0, 0.75f}}, {{0, 1}, {0, 1}},  // a draw of 0 would fall in [0, 0] of the empty first entry
        {{0, 0, 2, 0}, {0, 0, 1, 0}},   {{1, 1, 1, 1}, {0.25f, 0.25f, 0.25f, 0.25f}},
        {{5, -1, 5}, {0.5f, 0, 0.5f}},  // a negative weight counts as none
    };
    constexpr int rolls = 8000;
    for (const Case& c : cases) {
        ChanceRoll roll(false);
        for (float w : c.weights) roll.Add(w);
        std::vector<int> counts(c.weights.size());
        for (int i = 0; i < rolls; ++i) {
            int r = roll.Roll();
            ASSERT_GE(r, 0);
            ++counts[static_cast<size_t>(r)];
        }
        for (size_t i = 0; i < counts.size(); ++i) {
            if (c.shares[i] == 0) EXPECT_EQ(counts[i], 0) << "index " << i;
            else EXPECT_NEAR(counts[i] / float(rolls), c.shares[i], 0.03f) << "index " << i;
        }
    }
}

// A drawn entry is marked finished but stays in the list, so Count is still 5 after four wins. The
// set can only hold four values if no index was drawn twice. Clear empties the list, and the next
// Add starts again at index 0.
TEST_F(ChanceRollTest, TakeAwayDrawsEachIndexOnceThenNothing) {
    ChanceRoll roll(true);
    for (float w : {2.0f, 0.5f, 7.0f, 1.0f, 0.0f}) roll.Add(w);
    std::set<int> seen;
    for (int i = 0; i < 4; ++i) seen.insert(roll.Roll());
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(roll.Roll(), -1);  // the entry of weight 0 is never drawn
    EXPECT_EQ(roll.Count(), 5);
    for (const auto& p : roll.list) EXPECT_EQ(p.finished, p.rarity > 0);

    roll.Clear();
    EXPECT_EQ(roll.Count(), 0);
    EXPECT_EQ(roll.Roll(), -1);
    roll.Add(1.0f);
    EXPECT_EQ(roll.Roll(), 0);
}

TEST(ChanceRollThing, BordersAreInside) {
    ChanceRoll::Thing t{1.0f, 4.0f, {}};
    EXPECT_TRUE(t.isInside(1.0f));
    EXPECT_TRUE(t.isInside(4.0f));
    EXPECT_FALSE(t.isInside(0.999f));
    EXPECT_FALSE(t.isInside(4.001f));
}

// Values computed independently (in Python) from the generator's definition.
TEST(RandomHelperTest, ASeedGivesTheSameValuesOnEveryMachine) {
    // Each draw starts from the seed the previous one left, so the five values are checked as a
    // sequence and the final seed shows where the generator stands after them.
    RandomHelper::seed = 42;
    std::array<int, 5> ints{};
    for (int& v : ints) v = RandomHelper::Range(0, 100);
    EXPECT_EQ(ints, (std::array<int, 5>{70, 49, 88, 22, 3}));
    EXPECT_EQ(RandomHelper::seed, 1054043289);

    RandomHelper::seed = -7;
    EXPECT_EQ(RandomHelper::Range(-10, 10), -7);
    EXPECT_EQ(RandomHelper::Range(-10, 10), 0);
    EXPECT_EQ(RandomHelper::Range(-10, 10), -10);

    RandomHelper::seed = 42;
    EXPECT_FLOAT_EQ(RandomHelper::Range(0.0f, 1.0f), 0.0026703288f);
    EXPECT_FLOAT_EQ(RandomHelper::Range(0.0f, 1.0f), 0.0061036088f);
    EXPECT_FLOAT_EQ(RandomHelper::Range(0.0f, 1.0f), 0.27266347f);

    RandomHelper::seed = 42;
    EXPECT_EQ(RandomHelper::Range(int64_t{0}, int64_t{1'000'000'000'000}), 11519770);

    EXPECT_EQ(RandomHelper::CalSeed(42), 11519557);
    EXPECT_EQ(RandomHelper::CalSeed(-1), 2316998);
    EXPECT_EQ(RandomHelper::CalSeed(2147483647), -2145166650);
}

TEST(RandomHelperTest, EmptyRangesGiveMinAndStillStep) {
    RandomHelper::seed = 42;
    EXPECT_EQ(RandomHelper::Range(5, 5), 5);
    EXPECT_EQ(RandomHelper::seed, RandomHelper::CalSeed(42));
    EXPECT_EQ(RandomHelper::Range(9, 2), 9);
    EXPECT_EQ(RandomHelper::Range(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(RandomHelper::Range(int64_t{7}, int64_t{-7}), 7);
    EXPECT_EQ(RandomHelper::seed,
              RandomHelper::CalSeed(RandomHelper::CalSeed(RandomHelper::CalSeed(RandomHelper::CalSeed(42)))));
    // A span that wraps past the 32-bit range counts as empty.
    EXPECT_EQ(RandomHelper::Range(-2'000'000'000, 2'000'000'000), -2'000'000'000);
}

// A draw with its own seed is a pure function of its arguments, so repeating it gives the same
// number. The float is ten times the 0.0026703288 that seed 42 gives for the range 0 to 1.
TEST(RandomHelperTest, OwnSeedDrawsLeaveTheSharedSeed) {
    RandomHelper::seed = 1234;
    int first = RandomHelper::Range(3, 8, 42);
    float f = RandomHelper::Range(0.0f, 10.0f, 42);
    EXPECT_EQ(RandomHelper::seed, 1234);
    EXPECT_EQ(first, 3);
    EXPECT_FLOAT_EQ(f, 0.026703288f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(RandomHelper::Range(3, 8, 42), first);
    EXPECT_EQ(RandomHelper::seed, 1234);
}

// Integer draws exclude the maximum, while float draws are allowed to reach it. For 10 to 13 the
// possible integers are 10, 11 and 12, which makes the expected set size 3.
TEST(RandomHelperTest, DrawsStayInTheirRanges) {
    struct Case {
        int32_t seed;
        int min, max;
        float fmin, fmax;
    };
    for (const Case& c : {Case{1, 0, 1, 0, 1}, Case{-99, -5, 5, -1, 1}, Case{2147483647, 10, 13, 100, 100.5f}}) {
        RandomHelper::seed = c.seed;
        std::set<int> seen;
        for (int i = 0; i < 500; ++i) {
            int v = RandomHelper::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
            float f = RandomHelper::Range(c.fmin, c.fmax);
            ASSERT_GE(f, c.fmin);
            ASSERT_LE(f, c.fmax);
        }
        EXPECT_EQ(seen.size(), size_t(c.max - c.min));  // every value comes up
    }
}

// The low 32 bits are read as a signed number, so a start seed can be negative.
TEST(RandomHelperTest, StartSeedIsTheLowBitsOfTheLocalTicks) {
    EXPECT_EQ(RandomHelper::SeedFromTicks(638400000000000000LL), static_cast<int32_t>(638400000000000000LL & 0xFFFFFFFF));
    // Ticks of the year 2020 or later: the clock counts from the year 1, not from 1970.
    EXPECT_GT(RandomHelper::LocalTicksNow(), 637134336000000000LL);
}

TEST(ColorHelperTest, WeightedMeanIsOpaque) {
    using engine::Color;
    struct Case {
        std::vector<Color> colors;
        std::vector<float> weights;
        Color blend;
    };
    const Color red(1, 0, 0, 0.2f), blue(0, 0, 1, 1), white = Color::White();
    const Case cases[] = {
        {{red, blue}, {1, 1}, {0.5f, 0, 0.5f, 1}},
        {{red, blue}, {1, 0}, {1, 0, 0, 1}},
        {{red, blue}, {0, 1}, {0, 0, 1, 1}},
        {{red, blue}, {3, 1}, {0.75f, 0, 0.25f, 1}},
        {{red, blue}, {2, -1}, {2, 0, -1, 1}},  // weights outside 0 to 1 extrapolate
        {{white}, {0.5f}, {1, 1, 1, 1}},
        {{red}, {1, 3}, {0.25f, 0, 0, 1}},  // every weight counts toward the total
        {{}, {1}, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        Color got = ColorHelper::ColorBlend(c.colors, c.weights);
        EXPECT_FLOAT_EQ(got.r, c.blend.r);
        EXPECT_FLOAT_EQ(got.g, c.blend.g);
        EXPECT_FLOAT_EQ(got.b, c.blend.b);
        EXPECT_EQ(got.a, 1.0f);
    }
}

// The first call has two colours but one weight, and the second has a total weight of 0, which
// can't be divided by. Each gives black and logs one error.
TEST(ColorHelperTest, MissingOrZeroWeightsAreLoggedNotRead) {
    engine::LogCapture log;
    EXPECT_EQ(ColorHelper::ColorBlend({engine::Color(1, 0, 0), engine::Color(0, 1, 0)}, {1}), engine::Color::Black());
    EXPECT_EQ(ColorHelper::ColorBlend({engine::Color(1, 0, 0)}, {0}), engine::Color::Black());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
}

}  // namespace
