// Frame-loop costs of the core: behaviour dispatch, routine resumes and handle lookups.
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

// The empty body leaves only the cost of reaching the override, which is what the dispatch figure
// divides by the number of behaviours.
class Empty : public Behaviour {
protected:
    void Update() override {}
};

// A frame with no physics step: timescale 0 keeps the accumulator empty, so the figure is dispatch only.
void BM_UpdateDispatch(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine engine;
    for (int i = 0; i < n; ++i) GameObject::Create("B")->AddComponent<Empty>();
    // One frame runs untimed, so whatever the first frame does for new components stays out of the
    // figure.
    engine.Frame(1.0 / 60.0);
    Time::SetTimeScale(0.0f);
    for (auto _ : state) engine.Frame(1.0 / 60.0);
    // The rate is n times iterations over elapsed time, and kInvert turns it into seconds per
    // behaviour: 10000 behaviours in a 50 us frame give 5e-9, shown as 5n.
    state.counters["ns_per_behaviour"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Never finishes, so the number of routines waiting to resume stays at n for every timed frame.
Routine EveryFrame() {
    for (;;) co_await NextFrame{};
}

void BM_RoutineResume(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine engine;
    auto* host = GameObject::Create("Host")->AddComponent<Behaviour>();
    for (int i = 0; i < n; ++i) host->StartRoutine(EveryFrame());
    Time::SetTimeScale(0.0f);
    for (auto _ : state) engine.Frame(1.0 / 60.0);
    state.counters["ns_per_routine"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RefLiveness(benchmark::State& state) {
    Engine engine;
    std::vector<Ref<GameObject>> refs;
    for (int i = 0; i < 1024; ++i) refs.emplace_back(GameObject::Create("A"));
    for (int i = 0; i < 1024; i += 3) DestroyImmediate(refs[i].Get());
    size_t i = 0, alive = 0;
    for (auto _ : state) {
        alive += static_cast<bool>(refs[i++ & 1023]);
        benchmark::DoNotOptimize(alive);
    }
    state.counters["ns_per_test"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RefDeref(benchmark::State& state) {
    Engine engine;
    std::vector<Ref<GameObject>> refs;
    for (int i = 0; i < 1024; ++i) refs.emplace_back(GameObject::Create("A"));
    size_t i = 0;
    int layers = 0;
    for (auto _ : state) {
        layers += refs[i++ & 1023]->Layer();
        benchmark::DoNotOptimize(layers);
    }
    state.counters["ns_per_deref"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_UpdateDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoutineResume)->Arg(10000)->Unit(benchmark::kMicrosecond);
// The handle benchmarks take no Arg because their table size is fixed at 1024.
BENCHMARK(BM_RefLiveness);
BENCHMARK(BM_RefDeref);
BENCHMARK_MAIN();
