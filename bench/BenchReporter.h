// How a benchmark program runs and reports: the console reporter that keeps every run's
// counters and time per iteration for main() to compare afterwards, the line that sets a run
// against its baseline of the same run, the count of wrong results found while measuring, and
// main() itself (RunProgram).
#pragma once
#include "BenchDatabase.h"
#include "TestDb.h"
#include <atomic>
#include <QCoreApplication>
#include <QSet>
#include <QString>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarn::bench {

// The console reporter of every program: a run skipped because PostgreSQL is chosen without a
// server (DatabaseAvailable) is left out of the table and the skip said once at the end; any
// other run that ended in an error is counted, and the program fails.
class CheckedReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.error_occurred && run.error_message == NoPostgres) {
                ++skipped_;
                continue;
            }
            if (run.error_occurred)
                ++errors_;
            shown.push_back(run);
        }
        if (!shown.empty())
            ConsoleReporter::ReportRuns(shown);
    }
    // The exit status of the program after its runs, with the faults it found otherwise: 1
    // with any fault or run in error, else 0 (also when every run was skipped).
    int status(long faults) const
    {
        if (skipped_ > 0)
            std::printf("skipped %ld PostgreSQL runs: %s\n", skipped_, NoPostgres);
        if (errors_ > 0)
            std::fprintf(stderr, "%ld runs ended in an error\n", errors_);
        return faults == 0 && errors_ == 0 ? 0 : 1;
    }

private:
    long skipped_ = 0;
    long errors_ = 0;
};

// The checked reporter, keeping every run's counters and time per iteration by function name
// and number of threads.
class KeptReporter : public CheckedReporter {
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
        CheckedReporter::ReportRuns(runs);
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

// "<what>: <rate> against <baseline rate>, ratio r" for a counter of both runs.
inline void PrintRatio(const KeptReporter& r, const char* what, const std::string& measured, const std::string& baseline,
                       int threads, const std::string& counter)
{
    const double m = r.figure(measured, threads, counter), b = r.figure(baseline, threads, counter);
    if (m <= 0 || b <= 0) {
        std::printf("  %s, %2d clients: no figures\n", what, threads);
        return;
    }
    std::printf("  %s, %2d clients: %10.0f %s against %10.0f (%s), ratio %.2f\n", what, threads, m, counter.c_str(), b,
                baseline.c_str(), m / b);
}

// A wrong result found while measuring: counted, and the first of each kind told on stderr.
// RunProgram ends with a failure when FaultCount() is not 0.
inline long& FaultCount()
{
    static long count = 0;
    return count;
}

inline void Fault(const char* what, const QString& detail)
{
    static QSet<QString> told;
    if (!told.contains(QString::fromLatin1(what))) {
        told.insert(QString::fromLatin1(what));
        std::fprintf(stderr, "fault (%s): %s\n", what, qPrintable(detail));
    }
    ++FaultCount();
}

// One call of `write` per iteration, tried again while a lock or serialisation conflict refuses
// it (200 tries at most); a call that never goes through is counted in `failed` and is a fault
// (`what`). The counter `counter` is the rate of the calls that went through.
template <class Write>
void RunRetriedWrites(benchmark::State& state, const char* counter, std::atomic<long>& failed, const char* what, Write write)
{
    long done = 0;
    for (auto _ : state) {
        QString error;
        bool written = false;
        for (int attempt = 0; attempt < 200 && !written; ++attempt) {
            try {
                write();
                written = true;
            } catch (const db::DbError& e) {
                error = e.message();
            }
        }
        if (written) {
            ++done;
        } else {
            ++failed;
            Fault(what, error);
        }
    }
    state.counters[counter] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

// Each iteration takes the next number of a pool of `size` items shared by the run's clients
// (the documents waiting, one per write) and hands it to `one`, which returns false with the
// reason for one that failed: a fault, as is a pool used up. The counter `counter` is the rate
// of the items that went through.
template <class One>
void RunPool(benchmark::State& state, std::atomic<int>& next, int size, const char* counter, One one)
{
    long done = 0;
    for (auto _ : state) {
        const int at = next++;
        QString why;
        if (at >= size)
            Fault("pool", QStringLiteral("nothing left in the pool of %1").arg(size));
        else if (one(at, why))
            ++done;
        else
            Fault("write", why);
    }
    state.counters[counter] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

// The clients of a program whose writes meet on the same rows: 1, and `many` on PostgreSQL
// (SQLite has one writer at a time).
inline std::vector<int> OneAndManyClients(int many)
{
    return test::CurrentKind() == db::Kind::PostgreSQL ? std::vector<int>{1, many} : std::vector<int>{1};
}

// A fault unless the check holds.
inline void Check(bool good, const char* what, const QString& detail)
{
    if (!good)
        Fault(what, detail);
}

// One line of a summary: run `measured` against its baseline run, by `counter`, one client.
struct Ratio {
    const char* what;
    const char* measured;
    const char* baseline;
    const char* counter;
};

// The summary of a program that sets its runs against their baselines and counts its wrong
// results with Fault(): the title, a line per ratio, the faults.
inline std::function<long(const KeptReporter&)> RatioSummary(const char* title, std::vector<Ratio> ratios)
{
    return [title, ratios = std::move(ratios)](const KeptReporter& reporter) {
        std::printf("%s:\n", title);
        for (const Ratio& r : ratios)
            PrintRatio(reporter, r.what, r.measured, r.baseline, 1, r.counter);
        std::printf("faults: %ld\n", FaultCount());
        return 0L;
    };
}

// A benchmark program: its runs in the order they are registered, and what main() does
// around them.
struct Program {
    std::vector<std::pair<const char*, benchmark::internal::Function*>> runs{};
    // Each run with each of these numbers of clients; for each number the runs take turns, so
    // that a run and its baseline meet the same load of the machine.
    std::vector<int> threads{1};
    double minTime = 1.0; // seconds of each run
    int iterations = 0;   // a fixed number of iterations instead (0: as many as minTime takes)
    std::function<void()> prepare{};                    // before the runs (the database chosen)
    std::function<long(const KeptReporter&)> summary{}; // prints the comparison; the faults it found
    std::function<void()> cleanup{};                    // frees the program's databases
};

// main() of a benchmark program: the runs with a KeptReporter (real time), then the summary,
// the cleanup and the test templates dropped. Exit status 1 when the summary found a fault,
// FaultCount() is not 0 or a run ended in an error; PostgreSQL runs without a server are
// skipped and said once.
inline int RunProgram(int argc, char** argv, const Program& p)
{
    // A program that measures forms made its QApplication before.
    std::optional<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app.emplace(argc, argv);
    for (int n : p.threads)
        for (const auto& [name, run] : p.runs) {
            auto* b = benchmark::RegisterBenchmark(name, run)->UseRealTime();
            if (p.threads != std::vector<int>{1})
                b->Threads(n);
            if (p.iterations > 0)
                b->Iterations(p.iterations);
            else
                b->MinTime(p.minTime);
        }
    benchmark::Initialize(&argc, argv);
    NoteDatabase();
    if (p.prepare)
        p.prepare();
    KeptReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const long faults = (p.summary ? p.summary(reporter) : 0) + FaultCount();
    if (p.cleanup)
        p.cleanup();
    test::DropTemplates();
    benchmark::Shutdown();
    return reporter.status(faults);
}

} // namespace tarn::bench
