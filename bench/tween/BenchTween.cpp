// The tween runner advancing 1,000 live tweens per frame, against the same curves stepped through
// tweeny's own tween objects in the same run; prints ours/tweeny after the table.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenRunner.h"

#include <benchmark/benchmark.h>

#include <tweeny/tweeny.h>
#include "bench/support/RunTimes.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Endless scale tweens on separate transforms: every frame each one reads its target, eases and writes.
void BM_Ours(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine engine;
    std::vector<Transform*> ts;
    for (int i = 0; i < n; ++i) {
        std::string name = "T";
        name += std::to_string(i);
        Transform* t = GameObject::Create(name)->GetTransform();
        Tween::Scale(t, 0.5f + 0.001f * i, 1.0f + 0.001f * i).SetLoops(-1);
        ts.push_back(t);
    }
    TweenRunner& runner = engine.GetOrAddSystem<TweenRunner>();
    runner.OnTweens(kFrame);  // move the new tweens onto the running list
    for (auto _ : state) runner.OnTweens(kFrame);
    benchmark::DoNotOptimize(ts.front()->LocalScale());
    state.counters["tweens"] = Tween::ActiveCount();
}

// The same work done by hand with tweeny: one tween object per transform, stepped and written back.
void BM_Tweeny(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine engine;
    std::vector<Transform*> ts;
    std::vector<tweeny::tween<float>> tw;
    for (int i = 0; i < n; ++i) {
        std::string name = "T";
        name += std::to_string(i);
        Transform* t = GameObject::Create(name)->GetTransform();
        ts.push_back(t);
        tw.push_back(tweeny::from(1.0f)
                         .to(0.5f + 0.001f * i)
                         .during(static_cast<int>((1.0f + 0.001f * i) * 1000))
                         .via(tweeny::easing::quadraticOut));
    }
    const int stepMs = static_cast<int>(kFrame * 1000.0f);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            if (tw[i].progress() >= 1.0f) tw[i].seek(0);
            float v = tw[i].step(stepMs);
            ts[i]->SetLocalScale(glm::vec3(v));
        }
    }
    benchmark::DoNotOptimize(ts.front()->LocalScale());
}

// Creating and finishing short tweens: the pool's reuse path.
void BM_CreateAndFinish(benchmark::State& state) {
    Engine engine;
    Transform* t = GameObject::Create("T")->GetTransform();
    TweenRunner& runner = engine.GetOrAddSystem<TweenRunner>();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) Tween::Scale(t, 0.9f, 0.0f);
        runner.OnTweens(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}

BENCHMARK(BM_Ours)->Name("Advance/ours")->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tweeny)->Name("Advance/tweeny")->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreateAndFinish)->Name("CreateAndFinish/100")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::RunTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ours = reporter.times.find("Advance/ours/1000");
    auto ref = reporter.times.find("Advance/tweeny/1000");
    if (ours != reporter.times.end() && ref != reporter.times.end())
        std::printf("ratio Advance N=1000 ours %.2f us/frame  tweeny %.2f us/frame  ours/tweeny %.3f  (goal: under 200 us)\n",
                    ours->second.real, ref->second.real, ours->second.real / ref->second.real);
    benchmark::Shutdown();
    return 0;
}
