// What drawing bodies between their physics steps costs: a physics step of 1,000 free balls with
// and without the interpolation flag (the pose kept at each write), and the drawn matrix against
// the plain world matrix; the ratios are printed at the end.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Balls in a loose grid, falling without touching one another, so that every one is written back each step.
struct FreeBalls {
    explicit FreeBalls(int n, bool interpolate) {
        for (int i = 0; i < n; ++i) {
            GameObject* b = GameObject::Create("Ball");
            b->GetTransform()->SetPosition({static_cast<float>(i % 32), 100.0f + static_cast<float>(i / 32), 0.0f});
            b->AddComponent<SphereCollider>()->SetRadius(0.2f);
            auto* rb = b->AddComponent<Rigidbody>();
            rb->SetInterpolate(interpolate);
            transforms.push_back(b->GetTransform());
        }
        engine.Frame(0.02);
    }
    Engine engine;
    std::vector<Transform*> transforms;
};

void BM_Step(benchmark::State& state) {
    const bool interpolate = state.range(1) != 0;
    FreeBalls scene(static_cast<int>(state.range(0)), interpolate);
    for (auto _ : state) scene.engine.Frame(0.02);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["per ball"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Matrix(benchmark::State& state) {
    const bool drawn = state.range(0) != 0;
    FreeBalls scene(1000, true);
    scene.engine.Frame(0.01);  // half a step into the next: every ball mid-blend
    for (auto _ : state)
        for (Transform* t : scene.transforms) benchmark::DoNotOptimize(drawn ? t->RenderMatrix() : t->LocalToWorldMatrix());
    state.counters["per ball"] = benchmark::Counter(static_cast<double>(state.iterations() * scene.transforms.size()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_Step)->Args({1000, 0})->Args({1000, 1})->ArgNames({"balls", "interpolate"})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Matrix)->Arg(0)->Arg(1)->ArgName("drawn")->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration, to print the ratios after all have run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // The thread's processor time: wall time swings with the other work on a shared machine.
        for (const Run& r : runs) times[r.benchmark_name()] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* a, const char* b) {
        auto x = reporter.times.find(a), y = reporter.times.find(b);
        return x != reporter.times.end() && y != reporter.times.end() && y->second > 0 ? x->second / y->second : 0.0;
    };
    std::printf("ratios of the thread's processor time; both sides the same 1000 free falling balls\n");
    std::printf("step of 1000 balls, interpolated / plain (the same engine frame with and without the pose kept): %.3f\n",
                ratio("BM_Step/balls:1000/interpolate:1", "BM_Step/balls:1000/interpolate:0"));
    std::printf("drawn matrix / world matrix, 1000 balls mid-blend (one matrix a ball on each side): %.3f\n",
                ratio("BM_Matrix/drawn:1", "BM_Matrix/drawn:0"));
    benchmark::Shutdown();
    return 0;
}
