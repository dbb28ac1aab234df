// An interface of 200 elements (ten stretched panels, each with pictures, buttons and labels):
// a pointer ray cast, a full layout with draw preparation, and the event phase of a frame.
#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIRenderer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Each benchmark builds its own copy, so the scene setup stays outside the timed loop. Member
// order matters: store is declared after engine and so is destroyed before it, and the destructor
// body clears the current store before either goes.
struct Interface {
    Engine engine;
    AssetStore store{GLUESORT_ASSET_ROOT};
    Canvas* canvas = nullptr;
    GraphicRaycaster* raycaster = nullptr;
    // Raised once per Add call, so the canvas root is not counted: 10 panels of 1 + 7 pictures + 6
    // buttons + 6 labels make 200.
    int elements = 0;

    Interface() {
        AssetStore::SetCurrent(&store);
        Screen::SetSize(1080, 2340);
        Input::Get().SetScreenSize(1080, 2340);
        GameObject* root = GameObject::Create("Canvas");
        canvas = root->AddComponent<Canvas>();
        raycaster = root->AddComponent<GraphicRaycaster>();
        for (int p = 0; p < 10; ++p) {
            // Each later panel gets a size delta 20 units smaller both ways, from 0 for the first
            // to -180 for the tenth, while all keep the same anchored position, so their buttons
            // stack at one point.
            RectTransform* panel = Add("Panel", canvas->GetTransform(), {0, 0}, {-20.0f * p, -20.0f * p});
            panel->SetAnchors({0, 0}, {1, 1});
            for (int i = 0; i < 7; ++i) Add("Picture", panel, {-300.0f + 100 * i, 400}, {90, 90});
            for (int b = 0; b < 6; ++b) {
                RectTransform* button = Add("Button", panel, {-250.0f + 100 * b, -300}, {90, 60});
                RectTransform* label = Add("Label", button, {0, 0}, {0, 0}, true);
                label->SetAnchors({0, 0}, {1, 1});
            }
        }
        // One whole frame before any measurement keeps first-frame work out of the timings.
        engine.Frame(1.0 / 60.0);
    }
    ~Interface() { AssetStore::SetCurrent(nullptr); }

    // Gives the element either a Text or an Image, never both, so a button here is an Image with a
    // label as its child.
    RectTransform* Add(const char* name, Transform* parent, glm::vec2 pos, glm::vec2 size, bool text = false) {
        GameObject* go = GameObject::Create(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        if (text) {
            auto* t = go->AddComponent<Text>();
            t->SetText("LEVEL 7");
            t->SetFontSize(24);
            t->SetAlignment(TextAnchor::MiddleCenter);
        } else {
            go->AddComponent<Image>();
        }
        ++elements;
        return rt;
    }
};

void BM_Raycast(benchmark::State& state) {
    Interface ui;
    std::vector<UIRaycastHit> hits;
    // Over a button of the top panel and every panel below it.
    const glm::vec2 point = glm::vec2(540, 1170) + glm::vec2(-250, -300) * ui.canvas->ScaleFactor();
    for (auto _ : state) {
        // Clearing keeps the vector's capacity, so later iterations can reuse the storage, and the
        // hits counter reports a single cast instead of a running total.
        hits.clear();
        ui.raycaster->Raycast(point, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["elements"] = ui.elements;
    state.counters["hits"] = static_cast<double>(hits.size());
}

void BM_LayoutAndDrawPrep(benchmark::State& state) {
    Interface ui;
    UIRenderer& renderer = UIRenderer::Get();
    size_t quads = 0;
    for (auto _ : state) {
        // Nothing changes between iterations, so the layout is forced to make each one pay for it.
        ui.canvas->ForceLayout();
        const auto& meshes = renderer.Prepare();
        // Six vertices make one quad of two triangles; only the first mesh is counted.
        quads = meshes[0].vertices.size() / 6;
        benchmark::DoNotOptimize(meshes.data());
    }
    state.counters["elements"] = ui.elements;
    state.counters["quads"] = static_cast<double>(quads);
}

void BM_EventPhase(benchmark::State& state) {
    Interface ui;
    UIEventSystem& events = UIEventSystem::Get();
    // The move is pushed and a full frame run before the loop, so the timing covers OnEventSystem
    // alone, with no new pointer input between calls.
    Input::Get().Push({PointerAction::Move, {290, 740}, -1});
    ui.engine.Frame(1.0 / 60.0);
    for (auto _ : state) events.OnEventSystem();
    state.counters["elements"] = ui.elements;
}

// GoalReporter matches these names by prefix and compares times in microseconds, so a changed name
// or unit must be changed there too.
BENCHMARK(BM_Raycast)->Name("Raycast/200")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutAndDrawPrep)->Name("LayoutAndDrawPrep/200")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EventPhase)->Name("EventPhase/200")->Unit(benchmark::kMicrosecond);

class GoalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            const std::string name = r.benchmark_name();
            double us = r.GetAdjustedRealTime();
            double goal = name.rfind("Raycast", 0) == 0 ? 20.0 : name.rfind("LayoutAndDrawPrep", 0) == 0 ? 500.0 : 0.0;
            if (goal > 0)
                lines.push_back(name + ": " + std::to_string(us) + " us, goal under " + std::to_string(goal) +
                                " us, ratio to goal " + std::to_string(us / goal));
        }
    }
    std::vector<std::string> lines;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (auto& l : reporter.lines) std::printf("%s\n", l.c_str());
    benchmark::Shutdown();
    // A missed goal shows only in the printed ratio; the exit code stays 0.
    return 0;
}
