#pragma once
#include <cstdint>

/// A seedable linear congruential generator: one seed gives the same values on every machine,
/// since it uses no library distribution.
class RandomHelper {
public:
    RandomHelper() = delete;

    /// The shared state; starts from the low 32 bits of the local date and time in 100 ns ticks
    /// since the start of the year 1.
    static int32_t seed;
    static constexpr float precisionFactor = 1.0f / 65535.0f;

    /// In [min, max); min when max <= min. Always steps the generator.
    static int32_t Range(int32_t min, int32_t max);
    static int64_t Range(int64_t min, int64_t max);
    /// In [min, max]; min when max <= min. Always steps the generator.
    static float Range(float min, float max);
    /// The draw made from newSeed; the shared seed is left as it was.
    static int32_t Range(int32_t min, int32_t max, int32_t newSeed);
    static float Range(float min, float max, int32_t newSeed);
    /// One generator step applied to the input; the shared seed is untouched.
    static int32_t CalSeed(int32_t inputSeed);

    /// The start seed from a local time in 100 ns ticks since the start of the year 1.
    static int32_t SeedFromTicks(int64_t ticks) { return static_cast<int32_t>(static_cast<uint32_t>(ticks)); }
    /// The current local date and time in 100 ns ticks since the start of the year 1.
    static int64_t LocalTicksNow();
};
