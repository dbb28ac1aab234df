// Steps and queries of the ball scene, through raw Bullet and through the engine's components in the
// same run, then prints ours/raw ratios.
#include <benchmark/benchmark.h>

#include "bench/support/RunTimes.h"

#include <ctime>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/physics/BallScene.h"
#include "bench/physics/OursWorld.h"
#include "bench/physics/RawWorld.h"

using namespace bench_physics;

namespace {

// Steps timed per drop run: the first two seconds after the drop, when most contacts form.
constexpr int kDropSteps = 100;
constexpr int kMaxRestSteps = 5000;
// A pile of hundreds of balls keeps trembling awake for minutes: its settling is timed over at most
// 30 s of game time, and the counters say how many were still awake then.
constexpr int kMaxPileSteps = 1500;

// CPU time of this thread: the step is single-threaded, and other work on a shared machine then
// does not count against either side.
double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The drop's first steps: balls falling and their first contacts.
template <class World, Layout layout>
void BM_Drop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        World world(n, layout);
        const double t0 = ThreadSeconds();
        for (int i = 0; i < kDropSteps; ++i) world.Step();
        // Reported per step so that the figure reads as ms per step.
        state.SetIterationTime((ThreadSeconds() - t0) / kDropSteps);
    }
}

// A pile from the drop until every ball sleeps (or 30 s of game time have passed): layers of balls pressing
// on one another, the work a full tray of a level costs. Per step, and the steps it took.
template <class World>
void BM_PileSettle(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    int steps = 0, awake = 0;
    for (auto _ : state) {
        World world(n, Layout::Pile);
        const double t0 = ThreadSeconds();
        steps = world.Settle(kMaxPileSteps);
        state.SetIterationTime((ThreadSeconds() - t0) / steps);
        awake = world.AwakeCount();
    }
    state.counters["steps"] = steps;
    state.counters["awake_after"] = awake;
}

// Settled worlds are kept between the runs Google Benchmark makes to pick an iteration count, since
// settling a thousand balls takes seconds.
template <class World>
World& SettledWorld(int n) {
    static std::unique_ptr<World> w;
    static int size = 0;
    if (!w || size != n) {
        w.reset();
        size = n;
        w = std::make_unique<World>(n, Layout::Spread);
        w->Settle(kMaxRestSteps);
    }
    return *w;
}

template <class World>
void BM_Rest(benchmark::State& state) {
    World& world = SettledWorld<World>(static_cast<int>(state.range(0)));
    state.counters["awake"] = world.AwakeCount();
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        world.Step();
        state.SetIterationTime(ThreadSeconds() - t0);
    }
}

template <class World>
void BM_SphereCast(benchmark::State& state) {
    World& world = SettledWorld<World>(static_cast<int>(state.range(0)));
    const auto points = CastPoints(256);
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const BallStart& p = points[i++ & 255];
        hits += world.SphereCastDown(btVector3(p.x, p.y, p.z));
    }
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

template <class World>
void BM_RayCast(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World& world = SettledWorld<World>(n);
    std::vector<btVector3> from;
    for (int b = 0; b < n; ++b) from.push_back(world.BallPosition(b));
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        hits += world.RayCastDown(from[i]);
        if (++i == from.size()) i = 0;
    }
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

// Grouped by size so that one settled world of each kind is alive at a time: the engine's queries go to
// the current engine's world.
void RegisterAll() {
    for (int n : {100, 500, 1000}) {
        benchmark::RegisterBenchmark("Drop/raw", BM_Drop<RawWorld, Layout::Spread>)
            ->Arg(n)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(8);
        benchmark::RegisterBenchmark("Drop/ours", BM_Drop<OursWorld, Layout::Spread>)
            ->Arg(n)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(8);
        benchmark::RegisterBenchmark("PileDrop/raw", BM_Drop<RawWorld, Layout::Pile>)
            ->Arg(n)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(8);
        benchmark::RegisterBenchmark("PileDrop/ours", BM_Drop<OursWorld, Layout::Pile>)
            ->Arg(n)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(8);
        benchmark::RegisterBenchmark("PileSettle/raw", BM_PileSettle<RawWorld>)
            ->Arg(n)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark("PileSettle/ours", BM_PileSettle<OursWorld>)
            ->Arg(n)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark("Rest/raw", BM_Rest<RawWorld>)->Arg(n)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Rest/ours", BM_Rest<OursWorld>)->Arg(n)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("SphereCast/raw", BM_SphereCast<RawWorld>)->Arg(n)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("SphereCast/ours", BM_SphereCast<OursWorld>)->Arg(n)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("RayCast/raw", BM_RayCast<RawWorld>)->Arg(n)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("RayCast/ours", BM_RayCast<OursWorld>)->Arg(n)->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RegisterAll();
    bench::RunTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Both sides: the same board and balls, Bullet's same parts and settings (sphere-box contacts,
    // bounds of awake bodies only, the engine's friction, rolling friction and sleeping thresholds).
    std::printf("times: the thread's processor time; both sides step the same bodies with the same values\n");
    using Clock = bench::RunTimesReporter::Clock;
    struct Line {
        const char* what;
        const char* per;
        Clock clock;
    };
    for (const Line& line : {Line{"Drop", "step of the first 2 s after a spread drop", Clock::Manual},
                             Line{"PileDrop", "step of the first 2 s after a pile drop", Clock::Manual},
                             Line{"PileSettle", "step until every ball sleeps (30 s at most)", Clock::Manual},
                             Line{"Rest", "step with every ball asleep", Clock::Manual},
                             Line{"SphereCast", "sphere cast down against the balls", Clock::ThreadCpu},
                             Line{"RayCast", "ray cast down against the board", Clock::ThreadCpu}})
        for (int n : {100, 500, 1000}) reporter.PrintRatio(line.what, n, line.per, line.clock);
    benchmark::Shutdown();
    return 0;
}
