// Frame cost of the renderer on the shipped sandbox scene, its rain raised to 2,000 balls of four
// materials and left to fall and settle under physics before the draws are measured.
#include "engine/assets/AssetStore.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/GLContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Screen.h"
#include "samples/BallRain.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <memory>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWidth = 750, kHeight = 1334;  // the headless screen the game sees

GLContext* SandboxContext() {
    static std::unique_ptr<GLContext> ctx = GLContext::CreateOffscreen();
    if (ctx) ctx->MakeCurrent();
    return ctx.get();
}

std::string AssetsRoot() {
    const char* env = std::getenv("GLUESORT_ASSETS");
    return env != nullptr && env[0] != '\0' ? env : GLUESORT_BENCH_ASSETS;
}

struct Sandbox {
    explicit Sandbox(int balls) : store(AssetsRoot()) {
        Screen::SetSize(kWidth, kHeight);
        engine.AddSystem<AssetSystem>(engine, store);
        renderer = &engine.AddSystem<RenderSystem>();
        engine.Scenes().LoadSceneAsync("Sandbox", LoadSceneMode::Single);
        engine.Frame(kFrame);  // the scene is in; the rain has not started yet
        for (GameObject* g : engine.Scenes().GetActiveScene()->GetRootGameObjects())
            if (auto* r = g->GetComponent<BallRain>()) rain = r;
        if (rain == nullptr) return;
        rain->SetCount(balls);
        // Rain, then let the pile settle as a player would see it after the rain.
        while (rain->Spawned() < balls) engine.Frame(kFrame);
        for (int i = 0; i < 180; ++i) engine.Frame(kFrame);
        target = std::make_unique<RenderTarget>(Screen::Width(), Screen::Height());
    }
    int OnBoard() {
        int n = 0;
        for (GameObject* g : engine.Scenes().GetActiveScene()->GetRootGameObjects())
            if (g->Name() == "Ball(Clone)" && g->GetTransform()->Position().y > 0.0f) ++n;
        return n;
    }

    AssetStore store;
    Engine engine;
    RenderSystem* renderer = nullptr;
    BallRain* rain = nullptr;
    std::unique_ptr<RenderTarget> target;
};

// CPU time of preparing and submitting one frame's draws of the sandbox, with the game's frame
// (physics included) run untimed between draws so that moving balls rebuild their matrices.
void BM_SandboxFrame(benchmark::State& state) {
    if (SandboxContext() == nullptr) {
        state.SkipWithError("no GL context");
        return;
    }
    Sandbox sandbox(static_cast<int>(state.range(0)));
    if (sandbox.rain == nullptr || !sandbox.target || !sandbox.renderer->Valid()) {
        state.SkipWithError("the sandbox scene did not load");
        return;
    }
    double cpu = 0.0, inDraws = 0.0, prepare = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        sandbox.engine.Frame(kFrame);
        glFinish();  // the previous frame's rasterisation is not this frame's CPU cost
        state.ResumeTiming();
        sandbox.renderer->RenderFrame(sandbox.target->Framebuffer());
        cpu += sandbox.renderer->LastFrameStats().CpuMilliseconds;
        inDraws += sandbox.renderer->LastFrameStats().DrawCallMilliseconds;
        prepare += sandbox.renderer->LastFrameStats().PrepareMilliseconds;
    }
    const RenderStats& s = sandbox.renderer->LastFrameStats();
    const double n = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["draw_calls"] = s.DrawCalls;
    state.counters["shadow_draw_calls"] = s.ShadowDrawCalls;
    state.counters["instances"] = s.Instances;
    state.counters["balls_on_board"] = sandbox.OnBoard();
    auto* physics = sandbox.engine.GetSystem<PhysicsWorld>();
    state.counters["awake_bodies"] = physics ? physics->AwakeCount() : 0;
    state.counters["cpu_ms_per_frame"] = cpu / n;
    // The renderer's own share: everything but the driver's work inside glDraw*, which on a
    // software rasteriser includes shading every vertex.
    state.counters["renderer_ms_per_frame"] = (cpu - inDraws) / n;
    state.counters["in_draw_calls_ms"] = inDraws / n;
    // Of the renderer's share, the engine's own code with no GL call in it.
    state.counters["prepare_ms_per_frame"] = prepare / n;
}
BENCHMARK(BM_SandboxFrame)->Arg(2000)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
