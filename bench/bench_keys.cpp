// Key allocation under contention: GetNextID from 1, 4 and 16 connections at once on the
// database of TARN_TEST_DB (SQLite, or PostgreSQL at TARN_TEST_PG), in keys per second;
// afterwards every key handed out is checked for duplicates.
#include "BenchDatabase.h"
#include "ScriptedOperator.h"
#include "TestDb.h"
#include "shared/TdmUpdata.h"
#include <QCoreApplication>
#include <QDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>

using namespace tarn;

namespace {

std::unique_ptr<test::TestDb> database;
std::once_flag databaseOnce;
std::mutex keysMutex;
std::map<int, std::vector<int>> keysByThreads; // thread count -> every key handed out

void BM_GetNextID(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    std::call_once(databaseOnce, [] { database = std::make_unique<test::TestDb>(); });
    test::ScriptedOperator op;
    TdmUpdata dm(op, QDir::tempPath());
    dm.AttachConnection(database->connect());
    const QString table = QStringLiteral("bench_t%1").arg(state.threads());
    std::vector<int> mine;
    for (auto _ : state) {
        const int key = dm.GetNextID(table, QStringLiteral("ID"));
        benchmark::DoNotOptimize(key);
        mine.push_back(key);
    }
    // Only keys actually reserved count; a 0 is a lost race after the second try.
    const auto reserved = std::count_if(mine.begin(), mine.end(), [](int k) { return k != 0; });
    state.counters["keys_per_s"] = benchmark::Counter(double(reserved), benchmark::Counter::kIsRate);
    std::lock_guard<std::mutex> lock(keysMutex);
    auto& all = keysByThreads[state.threads()];
    all.insert(all.end(), mine.begin(), mine.end());
}
BENCHMARK(BM_GetNextID)->Threads(1)->Threads(4)->Threads(16)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::NoteDatabase();
    benchmark::RunSpecifiedBenchmarks();
    int failures = 0;
    for (auto& [threads, keys] : keysByThreads) {
        std::sort(keys.begin(), keys.end());
        int duplicates = 0, zeros = 0;
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == 0)
                ++zeros;
            else if (i > 0 && keys[i] == keys[i - 1])
                ++duplicates;
        }
        std::printf("GetNextID with %d connections: %zu keys, %d duplicates, %d not reserved\n", threads,
                    keys.size(), duplicates, zeros);
        failures += duplicates;
    }
    database.reset();
    test::DropTemplates();
    benchmark::Shutdown();
    return failures == 0 ? 0 : 1;
}
