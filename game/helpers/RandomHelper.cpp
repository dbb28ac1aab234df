/*
 * Each draw first steps the shared seed and then derives its value from the new state: integers by
 * folding the state and taking a remainder, floats from its upper 16 bits. The overloads with a
 * seed swap it in, call the plain version and put the shared one back. The state is a plain static
 * without a lock, so draws must not overlap between threads.
 */
#include "game/helpers/RandomHelper.h"

#include <chrono>
#include <ctime>

namespace {

// Steps in unsigned arithmetic, where wrapping is defined.
int32_t Step(int32_t s) { return static_cast<int32_t>(static_cast<uint32_t>(s) * 214013u + 2531011u); }

// Never negative: for a negative seed both operands are negative and their XOR is not.
int32_t Mixed(int32_t s) { return s ^ (s >> 15); }

}  // namespace

// Set during static initialisation from the clock, so runs differ unless seed is assigned before
// drawing.
int32_t RandomHelper::seed = RandomHelper::SeedFromTicks(RandomHelper::LocalTicksNow());

int64_t RandomHelper::LocalTicksNow() {
    constexpr int64_t ticksTo1970 = 621355968000000000LL;
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    int64_t sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() / 100;
    // tm_gmtoff is in seconds, hence 10,000,000 ticks each: one hour east of UTC adds
    // 36,000,000,000.
    return ticksTo1970 + sinceEpoch + static_cast<int64_t>(local.tm_gmtoff) * 10'000'000LL;
}

// With bounds 10 and 15 the span is 5; a mixed state of 12 leaves 2 and gives 12.
int32_t RandomHelper::Range(int32_t min, int32_t max) {
    seed = Step(seed);
    int32_t span = static_cast<int32_t>(static_cast<uint32_t>(max) - static_cast<uint32_t>(min));
    if (span <= 0) return min;
    // Wrapping like the generator: bounds whose difference wraps to a positive span stay defined.
    return static_cast<int32_t>(static_cast<uint32_t>(min) + static_cast<uint32_t>(Mixed(seed) % span));
}

int64_t RandomHelper::Range(int64_t min, int64_t max) {
    seed = Step(seed);
    int64_t span = static_cast<int64_t>(static_cast<uint64_t>(max) - static_cast<uint64_t>(min));
    if (span <= 0) return min;
    return static_cast<int64_t>(static_cast<uint64_t>(min) + static_cast<uint64_t>(static_cast<int64_t>(Mixed(seed)) % span));
}

float RandomHelper::Range(float min, float max) {
    seed = Step(seed);
    if (!(max > min)) return min;
    // The unsigned cast keeps the shift from copying the sign, so u runs from 0 to 65535 and the
    // scaled factor reaches 1.
    float u = static_cast<float>(static_cast<uint32_t>(seed) >> 16);
    return min + (max - min) * (precisionFactor * u);
}

int32_t RandomHelper::Range(int32_t min, int32_t max, int32_t newSeed) {
    int32_t kept = seed;
    seed = newSeed;
    int32_t v = Range(min, max);
    seed = kept;
    return v;
}

float RandomHelper::Range(float min, float max, int32_t newSeed) {
    int32_t kept = seed;
    seed = newSeed;
    float v = Range(min, max);
    seed = kept;
    return v;
}

int32_t RandomHelper::CalSeed(int32_t inputSeed) { return Step(inputSeed); }
