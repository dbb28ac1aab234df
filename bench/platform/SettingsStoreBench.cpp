// Cost of the settings store's durable writes on this machine's disk.
#include "engine/platform/SettingsStore.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Single writes are dominated by the disk flush, whose cost has a long tail; the median per
// call says more than the mean the table shows.
void ReportMedian(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    auto mid = micros.begin() + static_cast<std::ptrdiff_t>(micros.size() / 2);
    std::nth_element(micros.begin(), mid, micros.end());
    state.counters["median_us"] = *mid;
}

// A store in a fresh folder; the benchmark is skipped (with the reason) when it cannot open.
bool OpenOrSkip(benchmark::State& state, engine::SettingsStore& store, const TempDir& dir) {
    if (store.Open(dir.Path())) return true;
    state.SkipWithError("cannot open the store");
    return false;
}

void BM_DurableSetInt(benchmark::State& state) {
    TempDir dir;
    engine::SettingsStore store;
    if (!OpenOrSkip(state, store, dir)) return;
    std::vector<double> micros;
    int32_t value = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(store.SetInt("KeyLevel", ++value));
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    ReportMedian(state, micros);
}
BENCHMARK(BM_DurableSetInt)->Unit(benchmark::kMicrosecond);

// Five sets made together cost one flush.
void BM_DurableBatchOfFive(benchmark::State& state) {
    TempDir dir;
    engine::SettingsStore store;
    if (!OpenOrSkip(state, store, dir)) return;
    std::vector<double> micros;
    int32_t value = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        {
            engine::SettingsStore::Batch batch(store);
            store.SetInt("KeyLevel", ++value);
            store.SetInt("KeyCoin", value);
            store.SetInt("KeySound", 1);
            store.SetInt("KeyShock", 1);
            store.SetFloat("Volume", 0.5f);
        }
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    ReportMedian(state, micros);
}
BENCHMARK(BM_DurableBatchOfFive)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
    TempDir dir;
    engine::SettingsStore store;
    if (!OpenOrSkip(state, store, dir)) return;
    store.SetInt("KeyLevel", 12);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("KeyLevel", 1));
}
BENCHMARK(BM_GetInt);

// The same set with no file behind it: what the flush adds is the difference.
void BM_InMemorySetInt(benchmark::State& state) {
    engine::SettingsStore store;
    int32_t value = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store.SetInt("KeyLevel", ++value));
}
BENCHMARK(BM_InMemorySetInt);

}  // namespace

BENCHMARK_MAIN();
