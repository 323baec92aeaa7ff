// Document codes under contention: NextDocCode from 1, 4 and 16 clients at once, each with
// its own connection, on the database of TARN_TEST_DB (SQLite, or PostgreSQL at TARN_TEST_PG),
// in codes per second, against one counter row raised by one statement from as many clients
// in the same run. Every code handed out is checked for duplicates afterwards; a duplicate or
// a failed call ("error" or a database error) ends the program with a failure.
#include "BenchBaseline.h"
#include "ScriptedOperator.h"
#include "platform/db/DayNumber.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QDir>
#include <mutex>

using namespace tarn;

namespace {

constexpr int Kind = 101; // purchase orders

std::unique_ptr<test::TestDb> database;
std::once_flag databaseOnce;
bench::Tally<QString> codes;

test::TestDb& Database()
{
    std::call_once(databaseOnce, [] {
        database = std::make_unique<test::TestDb>();
        bench::CreateBaselineCounter(*database->connect());
    });
    return *database;
}

void BM_Counter(benchmark::State& state)
{
    if (bench::DatabaseAvailable(state))
        bench::BaselineLoop(state, *Database().connect());
}

void BM_NextDocCode(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    test::ScriptedOperator op;
    TdmUpdata dm(op, QDir::tempPath());
    dm.AttachConnection(Database().connect());
    // One session day for every run: codes never repeat over the whole program.
    dm.GlobalParams().SetToday(db::ToDayNumber(QDateTime(QDate(2024, 3, 5), QTime(9, 0))));
    bench::CountedLoop<QString>(state, codes, "codes_per_s", [&]() -> std::optional<QString> {
        const QString code = dm.NextDocCode(Kind);
        if (code == QLatin1String("error"))
            return std::nullopt;
        return code;
    });
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunAgainstBaseline(argc, argv, BM_Counter, {"BM_NextDocCode", BM_NextDocCode, "codes_per_s", 0},
                                     [] { return codes.report("NextDocCode codes"); }, [] { database.reset(); });
}
