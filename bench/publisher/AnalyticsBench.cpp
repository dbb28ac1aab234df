// What analytics costs the game: an event's enqueue on the main thread (the durable write is
// batched per frame on the worker), that write itself against one write per event, and a full
// batch's body, gzip and signature before it is POSTed.
#include "tests/support/TempDir.h"

#include "game/publisher/gameanalytics/CollectorWire.h"
#include "game/publisher/gameanalytics/EventQueue.h"
#include "game/publisher/gameanalytics/GameAnalytics.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace GameAnalyticsSDK;

constexpr int kEventsPerFrame = 10;

double Median(std::vector<double>& v) {
    if (v.empty()) return 0.0;
    auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

// A design event as the kit makes it, with every annotation the collector requires.
std::string SampleEvent(int n) {
    return R"({"build":"1.0.0","category":"design","client_ts":1798082774,"device":"unknown","event_id":"Time:Level_)" +
           std::to_string(1000 + n % 9000) +
           R"(","manufacturer":"unknown","os_version":"linux 6.1.0","platform":"linux","sdk_version":"rest api v2",)"
           R"("session_id":"3e10f785-ebdb-4381-8c8a-3965962c12ed","session_num":1,"user_id":"c0f575e5-b47f-46a8-9c1c-75398169d168","v":2,"value":12.25})";
}

// The main thread's share: build the event and keep it for the frame; every tenth event ends a
// frame and hands the batch to the worker, which writes it to disk off the main thread.
void BM_EnqueueOnMainThread(benchmark::State& state) {
    TempDir dir;
    GameAnalyticsSettings s;
    s.dataFolder = dir.Path();
    s.sending = false;
    GameAnalytics::Configure(s);
    GameAnalytics::Initialize();
    std::vector<double> micros;
    int n = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        GameAnalytics::NewDesignEvent("Time:Level_0007", 12.25f);
        if (++n % kEventsPerFrame == 0) GameAnalytics::EndFrame();
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    GameAnalytics::Shutdown();
    state.counters["median_us"] = Median(micros);
}
BENCHMARK(BM_EnqueueOnMainThread)->Unit(benchmark::kMicrosecond);

// The worker's durable write: one transaction (WAL, synchronous=FULL) per frame of events, per
// event of it, against a transaction per event; the ratio is what batching saves.
void BM_DurableWrite(benchmark::State& state) {
    const bool batched = state.range(0) != 0;
    TempDir dir;
    EventQueue queue;
    std::string why;
    if (!queue.Open(dir.Path() / "queue.db", why)) {
        state.SkipWithError("cannot open the queue");
        return;
    }
    std::vector<std::string> frame;
    for (int i = 0; i < kEventsPerFrame; ++i) frame.push_back(SampleEvent(i));
    std::vector<double> perEvent;
    size_t dropped = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        if (batched) queue.Append(frame, 1000000, dropped);
        else
            for (const auto& e : frame) queue.Append({e}, 1000000, dropped);
        perEvent.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / kEventsPerFrame);
    }
    state.counters["median_us_per_event"] = Median(perEvent);
}
BENCHMARK(BM_DurableWrite)->Arg(1)->Arg(0)->ArgNames({"batched"})->Unit(benchmark::kMicrosecond);

// One POST's worth: 500 queued events joined into the body, gzipped and signed.
void BM_BatchBuildGzipSign(benchmark::State& state) {
    std::vector<std::string> rows;
    for (int i = 0; i < 500; ++i) rows.push_back(SampleEvent(i));
    size_t raw = 0, sent = 0;
    for (auto _ : state) {
        std::string body = "[";
        for (size_t i = 0; i < rows.size(); ++i) {
            if (i) body += ',';
            body += rows[i];
        }
        body += ']';
        std::string gz = Gzip(body);
        std::string auth = Sign(gz, "16813a12f718bc5c620f56944e1abc3ea13ccbac");
        benchmark::DoNotOptimize(auth);
        raw = body.size();
        sent = gz.size();
    }
    state.counters["body_bytes"] = static_cast<double>(raw);
    state.counters["gzip_bytes"] = static_cast<double>(sent);
}
BENCHMARK(BM_BatchBuildGzipSign)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
