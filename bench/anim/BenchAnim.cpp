// 1,000 animated objects per frame, each an animator on a small panel with a picture: a looping
// clip keys the panel's scale and position and the picture's colour, and every tenth frame a
// trigger sends a tenth of them through a transition and back. Goal: under 0.5 ms per frame.
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr const char* kPulse = R"({
  "parameters": [{"name": "Poke", "type": "trigger"}],
  "clips": {
    "Pulse": {"length": 1, "loop": true, "curves": [
      {"property": "localScale", "keys": [[0, 1, 1, 1], [0.5, 1.2, 1.2, 1], [1, 1, 1, 1]]},
      {"property": "localPosition", "keys": [[0, 0, 0, 0], [0.5, 0, 8, 0], [1, 0, 0, 0]]},
      {"path": "Pic", "property": "color", "keys": [[0, 1, 1, 1, 1], [1, 1, 0.8, 0.6, 1]]}]},
    "Poked": {"length": 0.3, "curves": [{"property": "localScale", "keys": [[0, 1, 1, 1], [0.3, 1.5, 1.5, 1]]}]}
  },
  "layers": [{"name": "Base Layer", "states": [
    {"name": "Idle", "clip": "Pulse", "transitions": [{"to": "Poked", "conditions": [{"parameter": "Poke"}]}]},
    {"name": "Poked", "clip": "Poked", "transitions": [{"to": "Idle", "exitTime": 1}]}]}]
})";

void BM_AnimatedObjectsPerFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine engine;
    auto controller = AnimatorController::Parse(kPulse, "Pulse.anim.json");
    std::vector<Animator*> animators;
    for (int i = 0; i < n; ++i) {
        GameObject* panel = GameObject::Create("Panel" + std::to_string(i));
        GameObject::Create("Pic", panel->GetTransform())->AddComponent<Image>();
        Animator* a = panel->AddComponent<Animator>();
        a->SetController(controller);
        animators.push_back(a);
    }
    engine.Frame(1.0 / 60.0);
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 10 == 0)
            for (int i = frame % 100 / 10; i < n; i += 10) animators[static_cast<size_t>(i)]->SetTrigger("Poke");
        engine.Frame(1.0 / 60.0);
    }
    benchmark::DoNotOptimize(animators.front()->GetCurrentAnimatorStateInfo(0).normalizedTime);
    state.counters["objects"] = n;
}

// The same objects without animators: what a frame costs the engine alone, to subtract.
void BM_EmptyFrameSameObjects(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine engine;
    for (int i = 0; i < n; ++i) {
        GameObject* panel = GameObject::Create("Panel" + std::to_string(i));
        GameObject::Create("Pic", panel->GetTransform())->AddComponent<Image>();
    }
    engine.Frame(1.0 / 60.0);
    for (auto _ : state) engine.Frame(1.0 / 60.0);
}

}  // namespace

BENCHMARK(BM_AnimatedObjectsPerFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyFrameSameObjects)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
