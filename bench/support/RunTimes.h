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
            times[args.empty() ? r.run_name.function_name : r.run_name.function_name + "/" + args] = {
                r.GetAdjustedRealTime(), r.GetAdjustedCPUTime(), benchmark::GetTimeUnitString(r.time_unit)};
        }
    }

    /// Prints "ratio WHAT N=n", ours, raw and ours/raw for the runs WHAT/ours/n and WHAT/raw/n when
    /// both ran; per names what one iteration is (step, frame, call).
    void PrintRatio(const std::string& what, int n, const char* per) const {
        const auto raw = times.find(what + "/raw/" + std::to_string(n));
        const auto ours = times.find(what + "/ours/" + std::to_string(n));
        if (raw == times.end() || ours == times.end()) return;
        std::printf("ratio %-10s N=%-4d ours %8.4f %s/%s  raw %8.4f %s/%s  ours/raw %.3f\n", what.c_str(), n, ours->second.real,
                    ours->second.unit, per, raw->second.real, raw->second.unit, per, ours->second.real / raw->second.real);
    }

    std::map<std::string, Time> times;
};

}  // namespace bench
