// The database a benchmark runs on: TARN_TEST_DB chooses it as for the data tests (sqlite,
// the default, or pg with the server of TARN_TEST_PG). scripts/bench.sh runs every
// benchmark that names its database on both.
#pragma once
#include "TestDb.h"
#include "platform/db/DbError.h"
#include <QElapsedTimer>
#include <QString>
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

// What a run skipped for want of a PostgreSQL server says; the reporters of BenchReporter.h
// tell it from a real error.
inline constexpr const char* NoPostgres = "PostgreSQL chosen, TARN_TEST_PG is not set";

// False, and the run marked as skipped, when PostgreSQL is chosen but not configured.
inline bool DatabaseAvailable(benchmark::State& state)
{
    if (!DatabaseConfigured()) {
        state.SkipWithError(NoPostgres);
        return false;
    }
    return true;
}

// A recursive number source <name>(n) of 1 .. the bound value, as the start of a set-based
// statement that writes generated rows.
inline QString Numbers(const QString& name = QStringLiteral("s"))
{
    return QStringLiteral("WITH RECURSIVE %1(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM %1 WHERE n < ?) ").arg(name);
}

// Runs fn until it succeeds: a statement or transaction refused for a lock or a serialisation
// conflict is tried again (SQLite has one writer at a time). False after 200 failures.
template <class Fn>
bool Retried(Fn fn)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        try {
            fn();
            return true;
        } catch (const db::DbError&) {
        }
    }
    return false;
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
