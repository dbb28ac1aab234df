// The level panel of the running game on a 1080 x 2340 phone: one frame of its pointer routing and
// layout with a finger moving over the kind buttons, and the draw calls of a level frame with the
// panel open (the board, the balls and the interface).
#include "game/level/GameMgr.h"
#include "game/ui/UIBase.h"
#include "game/ui/UIManager.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/render/Camera.h"
#include "engine/render/GLContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIRenderer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kWidth = 1080, kHeight = 2340;

// The game from its first scene, played to the level panel (a press on the start panel).
struct LevelPanelGame {
    std::filesystem::path data = std::filesystem::temp_directory_path() / "gluesort-bench-level-panel";
    std::unique_ptr<GLContext> gl;
    AssetStore store{GLUESORT_ASSET_ROOT};
    std::unique_ptr<HeadlessHost> host;
    Canvas* canvas = nullptr;
    bool ready = false;

    explicit LevelPanelGame(bool draw) {
        std::filesystem::remove_all(data);
        if (draw) gl = GLContext::CreateOffscreen();
        AssetStore::SetCurrent(&store);
        HostOptions o;
        o.Headless = true;
        o.DataDir = data.string();
        o.Width = kWidth;
        o.Height = kHeight;
        host = std::make_unique<HeadlessHost>(o);
        Screen::SetSize(kWidth, kHeight);
        Engine& engine = host->GetEngine();
        if (gl) engine.AddSystem<RenderSystem>(gl->Flavour());
        engine.AddSystem<AssetSystem>(engine, store);
        if (gl) engine.AddSystem<UIRenderer>(gl->Flavour());
        engine.Scenes().LoadSceneAsync("Main", LoadSceneMode::Single);
        if (!RunUntil([] { return Open("UIStartPanel"); })) return;
        host->Press(kWidth / 2.0f, kHeight / 2.0f);
        host->Step();
        host->Release(kWidth / 2.0f, kHeight / 2.0f);
        if (!RunUntil([] { return Open("UIMainPanel"); })) return;
        host->RunSeconds(1.0);  // the balls settle
        canvas = FindObjectOfType<Canvas>();
        ready = canvas != nullptr;
    }
    ~LevelPanelGame() {
        host.reset();
        AssetStore::SetCurrent(nullptr);
        std::filesystem::remove_all(data);
    }
    static bool Open(const char* panel) {
        UIManager* ui = UIManager::Instance();
        UIBase* p = ui ? ui->GetPanelTrans(panel) : nullptr;
        return p && p->GetGameObject()->ActiveInHierarchy();
    }
    bool RunUntil(bool (*done)()) {
        for (int i = 0; i < 600 && !done(); ++i) host->Step();
        return done();
    }
    /// The screen centre of a part of the level panel.
    glm::vec2 Centre(const char* path) const {
        auto* rt =
            dynamic_cast<RectTransform*>(UIManager::Instance()->GetPanelTrans("UIMainPanel")->GetTransform()->Find(path));
        const Camera* camera = UIManager::Instance()->UICamera();
        glm::vec2 sum(0.0f);
        for (const glm::vec3& c : rt->WorldCorners()) sum += glm::vec2(camera->WorldToScreenPoint(c));
        return sum / 4.0f;
    }
};

// Each pass: the finger moves between the two kind buttons (enter and exit on the way), the event
// system routes it, and the interface lays itself out again.
void BM_LevelPanelRoutingAndLayout(benchmark::State& state) {
    LevelPanelGame game(false);
    if (!game.ready) {
        state.SkipWithError("the level panel did not open");
        return;
    }
    const glm::vec2 left = game.Centre("Active/Left"), right = game.Centre("Active/Right");
    Input& input = Input::Get();
    UIEventSystem& events = UIEventSystem::Get();
    bool onLeft = false;
    for (auto _ : state) {
        onLeft = !onLeft;
        input.Push({PointerAction::Move, onLeft ? left : right, -1});
        input.OnFrameStart();
        events.OnEventSystem();
        game.canvas->ForceLayout();
    }
}

// A level frame drawn offscreen with the level panel open: the board and its balls, then the interface.
void BM_LevelFrameDraw(benchmark::State& state) {
    LevelPanelGame game(true);
    RenderSystem* render = RenderSystem::Current();
    if (!game.ready || !render || !game.gl) {
        state.SkipWithError("no offscreen drawing here");
        return;
    }
    for (auto _ : state) render->CaptureScreen();
    state.counters["scene_draw_calls"] = render->LastFrameStats().DrawCalls;
    state.counters["ui_draw_calls"] = UIRenderer::Get().LastDrawCalls();
    state.counters["draw_calls"] = render->LastFrameStats().DrawCalls + UIRenderer::Get().LastDrawCalls();
}

BENCHMARK(BM_LevelPanelRoutingAndLayout)->Name("LevelPanel/RoutingAndLayout")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelFrameDraw)->Name("LevelPanel/FrameDraw")->Unit(benchmark::kMillisecond)->Iterations(30);

// Prints each figure beside its goal.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        char line[256];
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            const std::string name = r.benchmark_name();
            if (name.rfind("LevelPanel/RoutingAndLayout", 0) == 0) {
                const double us = r.GetAdjustedRealTime();
                std::snprintf(line, sizeof line, "%s: %.2f us a frame, goal under 100 us, ratio to goal %.3f", name.c_str(), us,
                              us / 100.0);
                lines.emplace_back(line);
            } else if (auto calls = r.counters.find("draw_calls"); calls != r.counters.end()) {
                std::snprintf(line, sizeof line,
                              "%s: %.0f draw calls (%.0f scene, %.0f interface), goal at most 30, ratio to goal %.2f",
                              name.c_str(), calls->second.value, r.counters.at("scene_draw_calls").value,
                              r.counters.at("ui_draw_calls").value, calls->second.value / 30.0);
                lines.emplace_back(line);
            }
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
    for (const std::string& l : reporter.lines) std::printf("%s\n", l.c_str());
    benchmark::Shutdown();
    return 0;
}
