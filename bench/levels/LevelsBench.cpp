// Frame cost of each level played from the first scene on the design screen (750 x 1334): CPU
// time of a whole frame (game, physics and drawing) and its draw calls, scene and interface
// together, during play with the level panel up (the bead idle, then collecting) and during the win show from the first pour to
// the board's last turn.
#include "bench/levels/LevelSession.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int kWidth = 750, kHeight = 1334;

void Report(benchmark::State& state, double cpuMs, int64_t frames, int drawCalls, int maxDrawCalls) {
    const double n = static_cast<double>(std::max<int64_t>(frames, 1));
    // Wall time of the frame's work on the main thread: game, physics and submitting the draws.
    state.counters["frame_ms"] = cpuMs / n;
    state.counters["draw_calls"] = drawCalls;
    state.counters["max_draw_calls"] = maxDrawCalls;
}

// Every iteration one frame of the session as it stands; the figures of them all.
void DrawFrames(benchmark::State& state, LevelSession& session) {
    double cpu = 0.0;
    int calls = 0, most = 0;
    for (auto _ : state) {
        const LevelSession::Frame f = session.DrawFrame();
        cpu += f.cpuMs;
        calls = f.drawCalls;
        most = std::max(most, f.drawCalls);
    }
    Report(state, cpu, state.iterations(), calls, most);
}

void BM_LevelPlay(benchmark::State& state) {
    LevelSession session(static_cast<int>(state.range(0)), kWidth, kHeight);
    if (!session.Valid() || !session.Load() || !session.Play()) {
        state.SkipWithError("the level did not start");
        return;
    }
    DrawFrames(state, session);
}
BENCHMARK(BM_LevelPlay)->DenseRange(1, 6)->Iterations(240)->Unit(benchmark::kMillisecond);

// Play with the finger down over the balls: the bead collects and shows its suction streams.
void BM_LevelCollect(benchmark::State& state) {
    LevelSession session(static_cast<int>(state.range(0)), kWidth, kHeight);
    if (!session.Valid() || !session.Load() || !session.Play()) {
        state.SkipWithError("the level did not start");
        return;
    }
    session.HoldOverTheBalls();
    DrawFrames(state, session);
}
BENCHMARK(BM_LevelCollect)->DenseRange(1, 6)->Iterations(240)->Unit(benchmark::kMillisecond);

// The show lasts some seconds of game time: every iteration is one frame of it, from the finger
// going down on the bottles through the pour, the board's flight and its turn (15 s at most).
void BM_LevelWinShow(benchmark::State& state) {
    LevelSession session(static_cast<int>(state.range(0)), kWidth, kHeight);
    if (!session.Valid() || !session.Load() || !session.Play() || !session.WinUntilPouring()) {
        state.SkipWithError("the level did not reach the win show");
        return;
    }
    session.HoldFinger();
    DrawFrames(state, session);
    state.counters["reached_the_turn"] = session.State() == GameState::Rotate || session.State() == GameState::LevelWin;
}
BENCHMARK(BM_LevelWinShow)->DenseRange(1, 6)->Iterations(900)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
