// A plain baseline for the benchmarks of counters (keys, document codes): one counter row
// raised by one atomic statement, from as many clients on the same database in the same run.
// A Tally counts what every client was handed (duplicates) and the calls that gave nothing;
// RunAgainstBaseline runs the benchmarks, prints the benchmark's rate against the baseline's
// for each number of clients, and fails on any duplicate or failed call.
#pragma once
#include "BenchDatabase.h"
#include "BenchReporter.h"
#include "TestDb.h"
#include "platform/db/Connection.h"
#include <QString>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarn::bench {

// The numbers of clients each benchmark runs with.
inline const std::vector<int> Clients = {1, 4, 16};

// Every value handed out over the whole program (all runs, all clients) and the calls that
// gave none; a value handed out twice is a duplicate.
template <class Value>
class Tally {
public:
    void add(const std::vector<Value>& values, long failed)
    {
        std::lock_guard lock(mutex_);
        values_.insert(values_.end(), values.begin(), values.end());
        failed_ += failed;
    }
    // Prints the figures; the number of faults (duplicates and failed calls).
    long report(const char* what)
    {
        std::lock_guard lock(mutex_);
        std::sort(values_.begin(), values_.end());
        long duplicates = 0;
        for (size_t i = 1; i < values_.size(); ++i)
            duplicates += values_[i] == values_[i - 1];
        std::printf("%s: %zu handed out, %ld duplicates, %ld failed calls\n", what, values_.size(), duplicates,
                    failed_);
        return duplicates + failed_;
    }

private:
    std::mutex mutex_;
    std::vector<Value> values_;
    long failed_ = 0;
};

// Calls `next` once per iteration; a value is kept, nothing is a failed call (as is a
// database error). Reports "<rateName>" per second and "failed".
template <class Value>
void CountedLoop(benchmark::State& state, Tally<Value>& tally, const char* rateName,
                 const std::function<std::optional<Value>()>& next)
{
    std::vector<Value> mine;
    long failed = 0;
    for (auto _ : state) {
        std::optional<Value> v;
        try {
            v = next();
        } catch (const db::DbError&) {
        }
        if (v)
            mine.push_back(*v);
        else
            ++failed;
    }
    state.counters[rateName] = benchmark::Counter(double(mine.size()), benchmark::Counter::kIsRate);
    state.counters["failed"] = double(failed);
    tally.add(mine, failed);
}

inline Tally<qint64>& BaselineTally()
{
    static Tally<qint64> tally;
    return tally;
}

// The counter row of the baseline; created once per database.
inline void CreateBaselineCounter(db::Connection& conn)
{
    conn.exec(QStringLiteral("CREATE TABLE bench_counter (id INTEGER PRIMARY KEY, n INTEGER NOT NULL)"));
    conn.exec(QStringLiteral("INSERT INTO bench_counter (id, n) VALUES (1, 0)"));
}

// The baseline benchmark's loop on a client's own connection.
inline void BaselineLoop(benchmark::State& state, db::Connection& conn)
{
    CountedLoop<qint64>(state, BaselineTally(), "per_s", [&]() -> std::optional<qint64> {
        return conn.scalar(QStringLiteral("UPDATE bench_counter SET n = n + 1 WHERE id = ? RETURNING n"), {1})
            .toLongLong();
    });
}

struct Measured {
    const char* function; // registered with Clients and real time, after the baseline
    benchmark::internal::Function* run;
    const char* rateName; // its counter of values per second
    double goal;          // the ratio to the baseline it should reach (0: none)
};

// main() of a benchmark against the baseline: `baseline` runs BaselineLoop on a client's
// connection, `tallies` prints what was handed out and returns the faults. Exit status 1 on
// any fault.
inline int RunAgainstBaseline(int argc, char** argv, benchmark::internal::Function* baseline, const Measured& m,
                              const std::function<long()>& tallies, const std::function<void()>& cleanup)
{
    return RunProgram(argc, argv,
                      {.runs = {{"BM_Counter", baseline}, {m.function, m.run}},
                       .threads = Clients,
                       .minTime = 2.0,
                       .summary = [&](const KeptReporter& reporter) {
                           std::printf("%s against one counter row raised by one statement (same database, same run):\n",
                                       m.function);
                           for (int n : Clients) {
                               const double rate = reporter.figure(m.function, n, m.rateName);
                               const double base = reporter.figure("BM_Counter", n, "per_s");
                               if (rate <= 0 || base <= 0) {
                                   std::printf("  %2d clients: no figures\n", n);
                                   continue;
                               }
                               std::printf("  %2d clients: %9.0f %s, baseline %9.0f/s, ratio %.2f%s\n", n, rate,
                                           m.rateName, base, rate / base,
                                           m.goal <= 0                ? ""
                                           : rate / base >= m.goal ? " (goal met)"
                                                                     : " (below the goal)");
                           }
                           return tallies() + BaselineTally().report("baseline counter values");
                       },
                       .cleanup = cleanup});
}

} // namespace tarn::bench
