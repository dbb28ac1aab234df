// Frame cost of the renderer on a board with thousands of balls, as the sandbox scene rains them.
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/GLContext.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Screen.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <vector>

using namespace engine;

namespace {

struct BallScene {
    explicit BallScene(int balls, bool shadows) {
        Screen::SetSize(540, 960);
        renderer = &engine.AddSystem<RenderSystem>();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->GetTransform()->SetPosition({0, 9, -7});
        cam->GetTransform()->SetEulerAngles({52, 0, 0});
        cam->AddComponent<Camera>();
        GameObject* sun = GameObject::Create("Sun");
        sun->GetTransform()->SetEulerAngles({50, -30, 0});
        sun->AddComponent<Light>()->SetShadows(shadows);

        auto board = GameObject::Create("Board");
        board->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Cube({8, 0.2f, 10}));
        auto boardMat = std::make_shared<Material>("Standard");
        boardMat->SetColor("_Color", {0.85f, 0.8f, 0.7f, 1});
        board->AddComponent<MeshRenderer>()->SetSharedMaterial(boardMat);

        auto sphere = Mesh::Sphere(0.5f, 16, 12);
        const Color colours[4] = {
            {0.95f, 0.3f, 0.3f, 1}, {0.3f, 0.6f, 0.95f, 1}, {0.98f, 0.8f, 0.25f, 1}, {0.4f, 0.85f, 0.45f, 1}};
        std::shared_ptr<Material> mats[4];
        for (int i = 0; i < 4; ++i) {
            mats[i] = std::make_shared<Material>("Standard");
            mats[i]->SetColor("_Color", colours[i]);
        }
        Random rng(7);
        for (int i = 0; i < balls; ++i) {
            GameObject* b = GameObject::Create("Ball");
            b->GetTransform()->SetPosition({rng.Range(-3.8f, 3.8f), rng.Range(0.2f, 3.0f), rng.Range(-4.8f, 4.8f)});
            b->GetTransform()->SetLocalScale(glm::vec3(0.16f));
            b->AddComponent<MeshFilter>()->SetSharedMesh(sphere);
            b->AddComponent<MeshRenderer>()->SetSharedMaterial(mats[i % 4]);
            transforms.push_back(b->GetTransform());
        }
        target = std::make_unique<RenderTarget>(540, 960);
    }
    // Physics moves every ball each frame, so every world matrix is rebuilt as in the game.
    void Move(int frame) {
        const float dy = (frame % 2 == 0) ? 0.001f : -0.001f;
        for (Transform* t : transforms) t->SetPosition(t->Position() + glm::vec3(0, dy, 0));
    }

    Engine engine;
    RenderSystem* renderer = nullptr;
    std::vector<Transform*> transforms;
    std::unique_ptr<RenderTarget> target;
};

GLContext* Context() {
    static std::unique_ptr<GLContext> ctx = GLContext::CreateOffscreen();
    return ctx.get();
}

// CPU time of preparing and submitting one frame's draws (the renderer's own figure, no wait for
// the GPU), and the draw calls it made.
void BM_BallsFrame(benchmark::State& state) {
    if (Context() == nullptr) {
        state.SkipWithError("no GL context");
        return;
    }
    BallScene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    int frame = 0;
    double cpu = 0.0, inDraws = 0.0, prepare = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Move(frame++);
        glFinish();  // the previous frame's rasterisation is not this frame's CPU cost
        state.ResumeTiming();
        scene.renderer->RenderFrame(scene.target->Framebuffer());
        cpu += scene.renderer->LastFrameStats().CpuMilliseconds;
        inDraws += scene.renderer->LastFrameStats().DrawCallMilliseconds;
        prepare += scene.renderer->LastFrameStats().PrepareMilliseconds;
    }
    const RenderStats& s = scene.renderer->LastFrameStats();
    state.counters["draw_calls"] = s.DrawCalls;
    state.counters["shadow_draw_calls"] = s.ShadowDrawCalls;
    state.counters["instances"] = s.Instances;
    const double n = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["cpu_ms_per_frame"] = cpu / n;
    // What the renderer itself costs: everything but the driver's work inside glDraw*, which on
    // this machine's software rasteriser includes shading every vertex.
    state.counters["renderer_ms_per_frame"] = (cpu - inDraws) / n;
    state.counters["in_draw_calls_ms"] = inDraws / n;
    // Of the renderer's share, the engine's own code with no GL call in it.
    state.counters["prepare_ms_per_frame"] = prepare / n;
}
BENCHMARK(BM_BallsFrame)->Args({2000, 0})->Args({2000, 1})->Unit(benchmark::kMillisecond);

// The same frame until the picture is finished (software rasteriser here), for reference only.
void BM_BallsFrameFinished(benchmark::State& state) {
    if (Context() == nullptr) {
        state.SkipWithError("no GL context");
        return;
    }
    BallScene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    int frame = 0;
    for (auto _ : state) {
        scene.Move(frame++);
        scene.renderer->RenderFrame(scene.target->Framebuffer());
        glFinish();
    }
    state.counters["draw_calls"] = scene.renderer->LastFrameStats().DrawCalls;
}
BENCHMARK(BM_BallsFrameFinished)->Args({2000, 0})->Args({2000, 1})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
