// Opening the real store and loading all of it, from its folder and from the archive the build
// packs of it, side by side in one run: the archive's cost against the folder's.
#include "bench/support/RunTimes.h"

#include "engine/assets/AssetSource.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// Opens the store: the folder's walk, or reading the archive and its central directory.
void Open(benchmark::State& state, const std::string& root) {
    engine::Log::SetMinLevel(engine::LogLevel::Exception);
    size_t files = 0;
    for (auto _ : state) {
        engine::AssetStore store(root);
        files = store.Source().Files().size();
        if (files == 0) state.SkipWithError("the store listed nothing");
    }
    state.counters["files"] = static_cast<double>(files);
}

// Opens the store and reads every file's bytes: the source's own work (walk or central directory,
// file reads or inflating).
void ReadAll(benchmark::State& state, const std::string& root) {
    engine::Log::SetMinLevel(engine::LogLevel::Exception);
    size_t bytes = 0, files = 0;
    for (auto _ : state) {
        engine::AssetStore store(root);
        if (!store.IsOpen()) {
            state.SkipWithError("the store did not open");
            return;
        }
        bytes = files = 0;
        std::string data;
        for (const std::string& name : store.Source().Files()) {
            if (!store.Source().Read(name, data)) state.SkipWithError("a file could not be read");
            bytes += data.size();
            ++files;
        }
    }
    state.counters["files"] = static_cast<double>(files);
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

// Opens the store and loads every asset as its file's default type (pictures decoded, templates
// built, sounds parsed), as --check-assets does after the scenes.
void LoadAll(benchmark::State& state, const std::string& root) {
    engine::Log::SetMinLevel(engine::LogLevel::Exception);
    size_t assets = 0;
    for (auto _ : state) {
        engine::AssetStore store(root);
        assets = store.LoadAll<engine::Asset>("").size();
        if (assets == 0) state.SkipWithError("nothing loaded");
    }
    state.counters["assets"] = static_cast<double>(assets);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = GLUESORT_STORE_FOLDER, archive = GLUESORT_STORE_ARCHIVE;
    benchmark::RegisterBenchmark("StoreOpen/folder", Open, folder)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StoreOpen/archive", Open, archive)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StoreReadAll/folder", ReadAll, folder)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StoreReadAll/archive", ReadAll, archive)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StoreLoadAll/folder", LoadAll, folder)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StoreLoadAll/archive", LoadAll, archive)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    bench::RunTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* what : {"StoreOpen", "StoreReadAll", "StoreLoadAll"}) {
        auto f = reporter.times.find(std::string(what) + "/folder"), a = reporter.times.find(std::string(what) + "/archive");
        if (f == reporter.times.end() || a == reporter.times.end()) continue;
        std::printf("ratio %-12s archive %8.3f %s  folder %8.3f %s  archive/folder %.3f\n", what, a->second.real,
                    a->second.unit, f->second.real, f->second.unit, a->second.real / f->second.real);
    }
    benchmark::Shutdown();
    return 0;
}
