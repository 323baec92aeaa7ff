// Key allocation under contention: GetNextID from 1, 4 and 16 clients at once, each with its
// own connection, on the database of TARN_TEST_DB (SQLite, or PostgreSQL at TARN_TEST_PG), in
// keys per second, against one counter row raised by one statement from as many clients in
// the same run. Every key handed out is checked for duplicates afterwards; a duplicate or a
// failed call (a key of 0) ends the program with a failure. Goal on PostgreSQL: keys/s at
// least half of the baseline's rate.
#include "BenchBaseline.h"
#include "ScriptedOperator.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <mutex>

using namespace tarn;

namespace {

std::unique_ptr<test::TestDb> database;
std::once_flag databaseOnce;
bench::Tally<std::pair<int, int>> keys; // (clients, key): one table per number of clients

test::TestDb& Database()
{
    std::call_once(databaseOnce, [] {
        database = std::make_unique<test::TestDb>();
        auto conn = database->connect();
        bench::CreateBaselineCounter(*conn);
        for (int n : bench::Clients)
            conn->exec(QStringLiteral("CREATE TABLE bench_t%1 (ID INTEGER PRIMARY KEY, NAME VARCHAR(20))").arg(n));
    });
    return *database;
}

void BM_Counter(benchmark::State& state)
{
    if (bench::DatabaseAvailable(state))
        bench::BaselineLoop(state, *Database().connect());
}

void BM_GetNextID(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    test::ScriptedOperator op;
    TdmUpdata dm(op, QDir::tempPath());
    dm.AttachConnection(Database().connect());
    const int clients = state.threads();
    const QString table = QStringLiteral("bench_t%1").arg(clients);
    bench::CountedLoop<std::pair<int, int>>(state, keys, "keys_per_s", [&]() -> std::optional<std::pair<int, int>> {
        const int key = dm.GetNextID(table, QStringLiteral("ID"));
        if (key <= 0)
            return std::nullopt;
        return std::pair{clients, key};
    });
}

} // namespace

int main(int argc, char** argv)
{
    const bool postgres = test::CurrentKind() == db::Kind::PostgreSQL;
    return bench::RunAgainstBaseline(
        argc, argv, BM_Counter, {"BM_GetNextID", BM_GetNextID, "keys_per_s", postgres ? 0.5 : 0},
        [] { return keys.report("GetNextID keys"); }, [] { database.reset(); });
}
