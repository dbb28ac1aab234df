#pragma once
// The console table, and beside it each run's time per iteration kept by the run's short name
// ("Drop/ours/500": the benchmark's name and its arguments, without iteration or timing suffixes),
// for the ratios a benchmark program prints after its table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class RunTimesReporter : public benchmark::ConsoleReporter {
public:
    struct Time {
        double real = -1.0;  ///< adjusted real (or manual) time per iteration, in the run's unit
        double cpu = -1.0;   ///< adjusted CPU time per iteration, in the run's unit
        const char* unit = "";
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            const std::string& args = r.run_name.args;
            const std::string name = args.empty() ? r.run_name.function_name : r.run_name.function_name + "/" + args;
            times[name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime(), benchmark::GetTimeUnitString(r.time_unit)};
            auto& kept = counters[name];
            for (const auto& [key, counter] : r.counters) kept[key] = counter.value;
        }
    }

    /// Which of a run's times a ratio is taken from.
    enum class Clock {
        /// The time the benchmark set itself: in our programs the thread's processor time it measured.
        Manual,
        /// Google Benchmark's processor time of the benchmark's thread, for runs that time themselves
        /// by the loop: unlike wall time it does not swing with the other work on the machine.
        ThreadCpu,
    };

    /// Prints "ratio WHAT N=n", ours, raw and ours/raw for the runs WHAT/ours/n and WHAT/raw/n when
    /// both ran; per says what one iteration is on both sides (a step of n balls, a call).
    void PrintRatio(const std::string& what, int n, const char* per, Clock clock = Clock::Manual) const {
        const auto raw = times.find(what + "/raw/" + std::to_string(n));
        const auto ours = times.find(what + "/ours/" + std::to_string(n));
        if (raw == times.end() || ours == times.end()) return;
        const double o = clock == Clock::Manual ? ours->second.real : ours->second.cpu;
        const double r = clock == Clock::Manual ? raw->second.real : raw->second.cpu;
        std::printf("ratio %-10s N=%-4d ours %8.4f %s  raw %8.4f %s  ours/raw %.3f  per %s\n", what.c_str(), n, o,
                    ours->second.unit, r, raw->second.unit, o / r, per);
    }

    std::map<std::string, Time> times;
    /// Each run's user counters by the same short name.
    std::map<std::string, std::map<std::string, double>> counters;
};

}  // namespace bench
