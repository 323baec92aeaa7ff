// What the benchmarks on the reference company share: one generated company per program
// (TARN_BENCH_SIZE=large for three times the reference), a data module on it, and main().
#pragma once
#include "BenchDatabase.h"
#include "BenchReporter.h"
#include "RefCompany.h"
#include "ScriptedOperator.h"
#include "TestDb.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/YesOperator.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <QString>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

namespace tarn::bench {

// The generated company of this program, made on first use.
class RefDatabase {
public:
    static RefDatabase& Get()
    {
        static RefDatabase instance;
        return instance;
    }
    test::TestDb& db()
    {
        std::call_once(once_, [this] {
            db_ = std::make_unique<test::TestDb>();
            auto conn = db_->connect();
            const bool large = qgetenv("TARN_BENCH_SIZE") == "large";
            const auto started = std::chrono::steady_clock::now();
            facts_ = RefCompany(*conn, large ? RefCompanySize::Large() : RefCompanySize::Reference()).Generate();
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            std::printf("reference company (%s): %d items, BOMs %d levels deep, %d locations, %d open lots, "
                        "%d stock-out lines, %d customers, %d sales orders (%d forecasts) in %d states with %d lines, "
                        "generated in %.1f s\n",
                        large ? "large" : "reference", facts_.items, facts_.bomDepth, facts_.locations, facts_.lots,
                        facts_.consumingLines, facts_.customers, facts_.salesOrders, facts_.soForecasts, facts_.soStates,
                        facts_.soLines, seconds);
        });
        return *db_;
    }
    const RefCompanyFacts& facts() { db(); return facts_; }
    void reset() { db_.reset(); }

private:
    std::once_flag once_;
    std::unique_ptr<test::TestDb> db_;
    RefCompanyFacts facts_;
};

// Empties a table and forgets the keys reserved for it, so that a round starts as the first did.
inline void ClearTable(db::Connection& conn, const QString& table)
{
    conn.exec(QStringLiteral("DELETE FROM %1").arg(table));
    conn.exec(QStringLiteral("DELETE FROM ID_PUBLISH WHERE TABLENAME = ?"), {table});
}

// True when the table holds exactly `expected` rows, each CODE once.
inline bool HoldsCodesOnce(db::Connection& conn, const QString& table, long expected)
{
    const long rows = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
    const long codes = conn.scalar(QStringLiteral("SELECT COUNT(DISTINCT CODE) FROM %1").arg(table)).toLongLong();
    return rows == expected && codes == expected;
}

// Reads every row of a statement (touching a value of each); the number of rows.
inline int ReadAll(db::Connection& conn, const QString& sql, const QVariantList& values)
{
    db::Query q = conn.query(sql, values);
    int rows = 0;
    while (q.next()) {
        benchmark::DoNotOptimize(q.value(1));
        ++rows;
    }
    return rows;
}

// A data module on a connection of its own to the reference company; the scripted operator
// answers its questions and keeps what it was shown.
struct RefSession {
    test::ScriptedOperator op;
    TdmUpdata dm{op, QDir::tempPath()};
    RefSession() { dm.AttachConnection(RefDatabase::Get().db().connect()); }
};

// Says yes to every question and keeps still about what the clients of a contention run are told
// (a receiver who is not the operator, documents another client handled first).
class SilentYes : public YesOperator {
public:
    void showMessage(const QString&, const QString& = {}) override {}
    void showError(const QString&, const QString& = {}) override {}
    bool confirm(const QString&, const QString& = {}) override { return true; }
};

// A data module of a contention client on a connection of its own, told nothing.
struct SilentSession {
    SilentYes op;
    TdmUpdata dm{op, QDir::tempPath()};
    SilentSession() { dm.AttachConnection(RefDatabase::Get().db().connect()); }
};

// RunProgram for a program on the reference company, which is freed after the cleanup.
inline int RunRefProgram(int argc, char** argv, Program p)
{
    p.cleanup = [more = std::move(p.cleanup)] {
        if (more)
            more();
        RefDatabase::Get().reset();
    };
    return RunProgram(argc, argv, p);
}

} // namespace tarn::bench
