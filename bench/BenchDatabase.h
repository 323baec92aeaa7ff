// The database a benchmark runs on: TARN_TEST_DB chooses it as for the data tests (sqlite,
// the default, or pg with the server of TARN_TEST_PG). scripts/bench.sh runs every
// benchmark that names its database on both.
#pragma once
#include "TestDb.h"
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <vector>

namespace tarn::bench {

// Names the database in the benchmark's context; main() calls it before running.
inline void NoteDatabase()
{
    benchmark::AddCustomContext("database", test::CurrentKind() == db::Kind::PostgreSQL ? "pg" : "sqlite");
}

// False when PostgreSQL is chosen but not configured.
inline bool DatabaseConfigured()
{
    return test::CurrentKind() != db::Kind::PostgreSQL || test::PostgresConfigured();
}

// False, and the run marked as skipped, when PostgreSQL is chosen but not configured.
inline bool DatabaseAvailable(benchmark::State& state)
{
    if (!DatabaseConfigured()) {
        state.SkipWithError("TARN_TEST_PG is not set");
        return false;
    }
    return true;
}

// The median of `runs` calls of f, in milliseconds: the figure a benchmark compares with its
// goal or its baseline in the same run.
template <class F>
double MedianMs(F f, int runs = 7)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace tarn::bench
