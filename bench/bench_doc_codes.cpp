// Document codes under contention: NextDocCode from 1 and 16 clients at once on the database
// of TARN_TEST_DB (SQLite, or PostgreSQL at TARN_TEST_PG), each client with its own
// connection, in codes per second. Every code of a run is checked afterwards; the counter
// "duplicates" must stay 0.
#include "BenchDatabase.h"
#include "ScriptedOperator.h"
#include "TestDb.h"
#include "platform/db/DayNumber.h"
#include "shared/TdmUpdata.h"
#include <QCoreApplication>
#include <QDir>
#include <benchmark/benchmark.h>
#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>

using namespace tarn;

namespace {

constexpr int Kind = 101; // purchase orders
constexpr int MaxThreads = 16;

std::unique_ptr<test::TestDb> database;
std::once_flag databaseOnce;
// The codes each client of the current run got; read by client 0 once every client is done.
std::array<std::vector<QString>, MaxThreads> codesByClient;
std::atomic<long> totalDuplicates{0};

void BM_NextDocCode(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    std::call_once(databaseOnce, [] { database = std::make_unique<test::TestDb>(); });
    test::ScriptedOperator op;
    TdmUpdata dm(op, QDir::tempPath());
    dm.AttachConnection(database->connect());
    dm.GlobalParams().SetToday(db::ToDayNumber(QDateTime(QDate(2024, 3, 5), QTime(9, 0))));
    std::vector<QString>& mine = codesByClient[size_t(state.thread_index())];
    mine.clear();
    mine.reserve(100000);

    for (auto _ : state)
        mine.push_back(dm.NextDocCode(Kind));

    // The loop ends on a barrier of all clients: their codes are complete now.
    state.counters["codes_per_s"] = benchmark::Counter(double(mine.size()), benchmark::Counter::kIsRate);
    if (state.thread_index() == 0) {
        std::set<QString> seen;
        long duplicates = 0, failed = 0;
        for (int t = 0; t < state.threads(); ++t)
            for (const QString& code : codesByClient[size_t(t)]) {
                if (code == QStringLiteral("error"))
                    ++failed;
                else if (!seen.insert(code).second)
                    ++duplicates;
            }
        state.counters["duplicates"] = double(duplicates);
        state.counters["failed"] = double(failed);
        totalDuplicates += duplicates + failed;
    }
}
BENCHMARK(BM_NextDocCode)->Threads(1)->Threads(MaxThreads)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::NoteDatabase();
    benchmark::RunSpecifiedBenchmarks();
    std::printf("NextDocCode: %ld duplicate or failed codes\n", totalDuplicates.load());
    database.reset();
    test::DropTemplates();
    benchmark::Shutdown();
    return totalDuplicates == 0 ? 0 : 1;
}
