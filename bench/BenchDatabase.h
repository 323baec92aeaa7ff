// The database a benchmark runs on: TARN_TEST_DB chooses it as for the data tests (sqlite,
// the default, or pg with the server of TARN_TEST_PG). scripts/bench.sh runs every
// benchmark that names its database on both.
#pragma once
#include "TestDb.h"
#include <benchmark/benchmark.h>

namespace tarn::bench {

// Names the database in the benchmark's context; main() calls it before running.
inline void NoteDatabase()
{
    benchmark::AddCustomContext("database", test::CurrentKind() == db::Kind::PostgreSQL ? "pg" : "sqlite");
}

// False, and the run marked as skipped, when PostgreSQL is chosen but not configured.
inline bool DatabaseAvailable(benchmark::State& state)
{
    if (test::CurrentKind() == db::Kind::PostgreSQL && !test::PostgresConfigured()) {
        state.SkipWithError("TARN_TEST_PG is not set");
        return false;
    }
    return true;
}

} // namespace tarn::bench
