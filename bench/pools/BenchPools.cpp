// Pools: a lend and return of a pooled clone of the floating-text template against a fresh
// Instantiate and DestroyImmediate of the same template in the same run (goal: under 2 us a lend
// and return; the ratio pooled/fresh is printed after the table), and a frame with 200 floating
// texts alive, each rising, fading and going back to its bin, respawned as they return.
#include "game/resources/Pools.h"
#include "game/ui/UIHelper.h"
#include "game/ui/UIManager.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/AssetSystem.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <benchmark/benchmark.h>

#include "bench/support/RunTimes.h"

#include <cstdio>
#include <map>
#include <string>

using Assets::Tool::Pool;
using Assets::Tool::Pools;
using namespace engine;

namespace {

const glm::quat kNoTurn(1, 0, 0, 0);

struct World {
    Engine engine;
    AssetStore store{GLUESORT_ASSET_ROOT};
    std::shared_ptr<Template> text;
    UIManager* ui = nullptr;

    explicit World(int preallocate) {
        engine.AddSystem<AssetSystem>(engine, store);
        text = store.Load<Template>("Prefab/Pools/FloatText");
        GameObject* cameraObject = GameObject::Create("UICamera");
        cameraObject->GetTransform()->SetPosition({0, 0, -100});
        auto* camera = cameraObject->AddComponent<Camera>();
        camera->SetOrthographic(true);
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        auto* c = canvas->AddComponent<Canvas>();
        c->SetRenderMode(CanvasRenderMode::ScreenSpaceCamera);
        c->SetWorldCamera(camera);
        for (const char* name : {"UILayer1", "UILayer2", "UILayer3", "UILayer4"}) {
            auto* rt = GameObject::Create(name, canvas->GetTransform())->AddComponent<RectTransform>();
            rt->SetAnchorMin({0, 0});
            rt->SetAnchorMax({1, 1});
            rt->SetSizeDelta({0, 0});
        }
        ui = canvas->AddComponent<UIManager>();
        ui->OnInit();
        GameObject::Create("Pools")->AddComponent<Pools>();
        Pool bin;
        bin.Template = text;
        bin.InstancesToPreallocate = preallocate;
        Pools::ManageRecycleBin(bin);
    }
};

void BM_PooledLendAndReturn(benchmark::State& state) {
    World w(1);
    for (auto _ : state) {
        GameObject* g = Pools::Spawn("FloatText", {1, 2, 0}, kNoTurn);
        benchmark::DoNotOptimize(g);
        Pools::Despawn(g);
    }
}

void BM_FreshInstantiateAndDestroy(benchmark::State& state) {
    World w(0);
    for (auto _ : state) {
        GameObject* g = Instantiate(*w.text, {1, 2, 0}, kNoTurn);
        benchmark::DoNotOptimize(g);
        DestroyImmediate(g);
    }
}

// 200 texts alive in every frame: the frame's tweens, the returns and the respawns.
void BM_FrameWith200FloatingTexts(benchmark::State& state) {
    World w(200);
    Pool* bin = Pools::RecycleBinForObjectName("FloatText");
    auto topUp = [&] {
        for (int i = bin->SpawnedCount(); i < 200; ++i)
            UIHelper::SpawnFloatText({(i % 20) * 0.4f - 4.0f, (i / 20) * 0.8f - 4.0f, 0.0f}, 1.0f, Color(1, 0.8f, 0.3f), "+10");
    };
    topUp();
    w.engine.Frame(1.0 / 60.0);
    for (auto _ : state) {
        topUp();
        w.engine.Frame(1.0 / 60.0);
    }
    state.counters["alive"] = bin->SpawnedCount();
}

}  // namespace

BENCHMARK(BM_PooledLendAndReturn)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_FreshInstantiateAndDestroy)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_FrameWith200FloatingTexts)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RunTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double pooled = reporter.times["BM_PooledLendAndReturn"].cpu, fresh = reporter.times["BM_FreshInstantiateAndDestroy"].cpu;
    if (pooled > 0 && fresh > 0)
        std::printf("pooled lend+return / fresh instantiate+destroy: %.3f (%.0f ns vs %.0f ns)\n", pooled / fresh, pooled,
                    fresh);
    return 0;
}
