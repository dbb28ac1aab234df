// Whole levels of the real game played by the autoplayer headless, as fast as the machine goes:
// game seconds per second of the main thread's processor time for each of the six levels (goal: at
// least 60; beside it per second of all the process's threads, workers included, and per wall
// second, which stretches on a busy machine) and the slowest frame's
// processor time (goal: at most 8 ms), with the shares
// of the physics steps, drawing (none headless) and everything else (the game's code and the rest
// of the loop); the wall time from start to the first frame where the start panel takes a press
// (goal: at most 0.5 s) inside this process (bench/run startup times whole processes, headless and
// in a window); and the peak resident memory over six levels headless (goal: at most 150 MB;
// bench/run startup gives the windowed one).
// Each level is played four times, with the seeds 1 to 4. Headless runs draw nothing; one more
// run of the first level draws every frame.
#include "bot/Autoplayer.h"
#include "bot/SceneReader.h"

#include "game/data/GameDataAdapter.h"
#include "game/flow/GameTypes.h"
#include "game/ui/UIBase.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/GLContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UIRenderer.h"

#include <benchmark/benchmark.h>

#include <ctime>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

std::string AssetsRoot() {
    const char* env = std::getenv("GLUESORT_ASSETS");
    return env != nullptr && env[0] != '\0' ? env : GLUESORT_BENCH_ASSETS;
}

double Wall() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Processor time of this (the main) thread: on a machine busy with other work, wall time stretches
// with the waits for a core, this does not.
double ThreadCpu() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Processor time of every thread of the process: beside the main thread's, what the worker threads
// did for it (pictures decoded ahead of their loads).
double ProcessCpu() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Peak resident memory of this process so far, in MB (the kernel's high-water mark).
double PeakResidentMB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

// A fresh data folder, the stored level set, the game started from its first scene; with a GL
// context, every frame is drawn as the window would draw it.
struct Run {
    Run(engine::AssetStore& store, int level, engine::GLContext* gl = nullptr, uint64_t seed = 1) {
        dir = std::filesystem::temp_directory_path() / ("gluesort-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        {
            engine::SettingsStore settings;
            settings.Open(dir);
            settings.SetInt(GameDataAdapter::KeyLevel, level);
        }
        engine::HostOptions o;
        o.Headless = true;
        o.Width = 540;
        o.Height = 960;
        o.DataDir = dir.string();
        o.Seed = seed;
        o.MinLogLevel = engine::LogLevel::Warning;
        host = std::make_unique<engine::HeadlessHost>(o);
        if (gl) {
            host->GetEngine().AddSystem<engine::RenderSystem>(gl->Flavour()).SetAutoRender(true);
            host->GetEngine().AddSystem<engine::UIRenderer>(gl->Flavour());
        }
        host->GetEngine().AddSystem<engine::AssetSystem>(host->GetEngine(), store);
        host->GetEngine().Scenes().LoadSceneAsync(store.Settings().FirstScene, engine::LoadSceneMode::Single);
    }
    ~Run() {
        host.reset();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::unique_ptr<engine::HeadlessHost> host;
};

// Wall seconds and frames by the game state they ran in.
struct StateTime {
    double wall = 0.0;
    int64_t frames = 0;
};
using StateTimes = std::map<GameState, StateTime>;

// The frame that took the most processor time: its number in its run and the game state it ran in.
struct Slowest {
    double ms = 0.0;
    int64_t frame = 0;
    GameState state = GameState::None;
};

// Plays `levels` levels; false when the player gave up.
bool Play(engine::HeadlessHost& host, int levels, std::string& problem, StateTimes* byState = nullptr, double budget = 90.0,
          Slowest* slowest = nullptr) {
    bot::Autoplayer player({bot::AutoplayMode::Win, levels, budget},
                           [](const engine::PointerInput& e) { engine::Input::Get().Push(e); });
    bot::SceneReader scene;
    while (!player.Finished() && host.HostTime() < (budget + 10.0) * levels) {
        const GameState state = scene.State();
        const double began = Wall();
        host.Step();
        if (slowest && host.LastFrameCpuSeconds() * 1000.0 > slowest->ms)
            *slowest = {host.LastFrameCpuSeconds() * 1000.0, host.FramesRun(), state};
        if (byState) {
            StateTime& t = (*byState)[state];
            t.wall += Wall() - began;
            ++t.frames;
        }
        player.Tick(host.HostTime());
    }
    problem = player.GaveUp() ? player.Problem() : player.Finished() ? "" : "ran out of game time";
    return problem.empty();
}

// Drawing on this machine's GL (a software rasteriser without a GPU), made once for the process.
engine::GLContext* DrawingContext() {
    static std::unique_ptr<engine::GLContext> gl = engine::GLContext::CreateOffscreen();
    if (gl) gl->MakeCurrent();
    return gl.get();
}

void WholeLevel(benchmark::State& state, bool drawn) {
    engine::GLContext* gl = drawn ? DrawingContext() : nullptr;
    if (drawn && !gl) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    engine::AssetStore store(AssetsRoot());
    engine::AssetStore::SetCurrent(&store);
    double game = 0.0, wall = 0.0, cpu = 0.0, allCpu = 0.0, physics = 0.0, render = 0.0, frames = 0.0;
    Slowest slowest;
    StateTimes byState;
    uint64_t seed = 0;
    for (auto _ : state) {
        // Each run another seed: another spawn, so the figures are not those of one lucky game.
        Run run(store, static_cast<int>(state.range(0)), gl, ++seed);
        const double began = Wall(), beganCpu = ThreadCpu(), beganAll = ProcessCpu();
        std::string problem;
        const bool won = Play(*run.host, 1, problem, &byState, 90.0, &slowest);
        wall += Wall() - began;
        cpu += ThreadCpu() - beganCpu;
        allCpu += ProcessCpu() - beganAll;
        if (!won) {
            state.SkipWithError(problem.c_str());
            break;
        }
        game += run.host->HostTime();
        const engine::FrameTimes& t = run.host->GetEngine().Times();
        physics += t.physics / t.total;
        render += t.render / t.total;
        frames += static_cast<double>(run.host->FramesRun());
    }
    engine::AssetStore::SetCurrent(nullptr);
    const double n = static_cast<double>(state.iterations());
    state.counters["game_s_per_wall_s"] = wall > 0.0 ? game / wall : 0.0;
    state.counters["game_s_per_cpu_s"] = cpu > 0.0 ? game / cpu : 0.0;
    // The same counting the worker threads' time too.
    state.counters["game_s_per_process_cpu_s"] = allCpu > 0.0 ? game / allCpu : 0.0;
    state.counters["slowest_frame_cpu_ms"] = slowest.ms;
    // None is both the game's first frames and the win show's opening, with the fill's rain.
    state.SetLabel("slowest: frame " + std::to_string(slowest.frame) + " (" + EnumName(slowest.state) + ")");
    state.counters["game_s"] = game / n;
    state.counters["frames"] = frames / n;
    state.counters["physics_share"] = physics / n;
    state.counters["render_share"] = render / n;
    state.counters["game_code_share"] = 1.0 - (physics + render) / n;
    // Where the wall time went: the play itself (start panel and play), or the win show after it
    // (the fill, the glue, the flight and the success panel), each with its own speed.
    StateTime play, show;
    for (const auto& [s, t] : byState) {
        StateTime& part = s == GameState::LevelStart || s == GameState::LevelPlaying ? play : show;
        part.wall += t.wall;
        part.frames += t.frames;
    }
    const double frameTime = 1.0 / 60.0;
    if (std::getenv("GLUESORT_BENCH_BY_STATE"))
        for (const auto& [s, t] : byState)
            std::fprintf(stderr, "%-12s %6lld frames %8.1f ms\n", EnumName(s).c_str(), static_cast<long long>(t.frames),
                         t.wall * 1000.0);
    state.counters["play_share"] = play.wall / (play.wall + show.wall);
    state.counters["play_game_s_per_wall_s"] = play.wall > 0.0 ? play.frames * frameTime / play.wall : 0.0;
    state.counters["show_game_s_per_wall_s"] = show.wall > 0.0 ? show.frames * frameTime / show.wall : 0.0;
}
void BM_WholeLevel(benchmark::State& state) { WholeLevel(state, false); }
BENCHMARK(BM_WholeLevel)->DenseRange(1, 6)->Iterations(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// From nothing in this process (no store loaded, no engine) to the first frame whose start panel
// takes a press; process start, linking and GL are left out here and timed by bench/run startup.
void BM_StartToFirstInteractiveFrame(benchmark::State& state) {
    double seconds = 0.0;
    for (auto _ : state) {
        const double began = Wall();
        engine::AssetStore store(AssetsRoot());
        engine::AssetStore::SetCurrent(&store);
        {
            Run run(store, 1);
            bot::SceneReader scene;
            for (int frame = 0; frame < 600; ++frame) {
                run.host->Step();
                UIBase* start = scene.OpenPanel("UIStartPanel");
                if (start && bot::SceneReader::PressPoint(bot::SceneReader::Child(start, "Active"))) break;
            }
            seconds += Wall() - began;
        }
        engine::AssetStore::SetCurrent(nullptr);
    }
    state.counters["seconds"] = seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartToFirstInteractiveFrame)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Six levels in a row in one game; the peak resident memory of the process at the end.
void BM_PeakMemoryOverSixLevels(benchmark::State& state) {
    engine::AssetStore store(AssetsRoot());
    engine::AssetStore::SetCurrent(&store);
    for (auto _ : state) {
        Run run(store, 1);
        std::string problem;
        // The memory is the point here, not the pace: a level may take the player longer.
        if (!Play(*run.host, 6, problem, nullptr, 600.0)) {
            state.SkipWithError(problem.c_str());
            break;
        }
    }
    engine::AssetStore::SetCurrent(nullptr);
    state.counters["peak_rss_MB"] = PeakResidentMB();
}
BENCHMARK(BM_PeakMemoryOverSixLevels)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first level again with every frame drawn at 540 x 960, for the share drawing takes. It runs
// last: the GL driver's memory would count in the peak above.
void BM_WholeLevelDrawn(benchmark::State& state) { WholeLevel(state, true); }
BENCHMARK(BM_WholeLevelDrawn)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
