// The console reporter of the benchmarks that set a run against a baseline of the same run:
// it keeps every run's counters and time per iteration for main() to compare afterwards.
#pragma once
#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tarn::bench {

// The console reporter, keeping every run's counters and time per iteration by function name
// and number of threads.
class KeptReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                auto& kept = figures_[{run.run_name.function_name, int(run.threads)}];
                for (const auto& [name, counter] : run.counters)
                    kept[name] = counter.value;
                kept["seconds"] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        ConsoleReporter::ReportRuns(runs);
    }
    double figure(const std::string& function, int threads, const std::string& counter) const
    {
        const auto it = figures_.find({function, threads});
        if (it == figures_.end())
            return 0;
        const auto c = it->second.find(counter);
        return c == it->second.end() ? 0 : c->second;
    }

private:
    std::map<std::pair<std::string, int>, std::map<std::string, double>> figures_;
};

} // namespace tarn::bench
