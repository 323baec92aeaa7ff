// What the benchmarks on the reference company share: one generated company per program
// (TARN_BENCH_SIZE=large for three times the reference), a console reporter that keeps each
// run's counters, and the line that sets a benchmark against its plain baseline.
#pragma once
#include "BenchDatabase.h"
#include "BenchReporter.h"
#include "RefCompany.h"
#include "TestDb.h"
#include "platform/db/Connection.h"
#include <QSet>
#include <QString>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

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
                        "%d stock-out lines, generated in %.1f s\n",
                        large ? "large" : "reference", facts_.items, facts_.bomDepth, facts_.locations, facts_.lots,
                        facts_.consumingLines, seconds);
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
// The program ends with a failure when FaultCount() is not 0.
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

} // namespace tarn::bench
