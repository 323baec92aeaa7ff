// Generating the reference company's 20,000 locations, area by area, as the warehouse form
// does (TFSetupWarehouseData::GenerateLocations: one statement per area, keys reserved as a
// block), against a bare INSERT of the same rows one by one in one transaction, in locations
// per second, in the same run. After every round the areas must hold exactly the rows
// generated, each code once; anything else is a fault and ends the program with a failure.
#include "RefBench.h"
#include "ScriptedOperator.h"
#include "basedata/warehouses/TFSetupWarehouseData.h"
#include "platform/db/Transaction.h"
#include "shared/TdmUpdata.h"
#include <QDir>

using namespace tarn;

namespace {

// One area to fill. The prefix is the warehouse code followed by the area code, and each location
// code is that prefix plus a running number.
struct Area {
    int warehouse, id;
    QString prefix;
};

// Raised by Check in both benchmarks and returned by the summary, so a bad round is reported at
// the end and does not stop the run.
long faults = 0;

std::vector<Area> Areas(db::Connection& conn)
{
    std::vector<Area> out;
    db::Query q = conn.query(QStringLiteral("SELECT a.ID, a.WH_ID, w.CODE || a.CODE FROM inv_warehouse_AREA a "
                                            "JOIN inv_warehouse w ON w.ID = a.WH_ID ORDER BY a.ID"));
    // The statement yields the area's ID first and the warehouse second, while Area holds the
    // warehouse first, hence the swapped indexes.
    while (q.next())
        out.push_back({q.value(1).toInt(), q.value(0).toInt(), q.value(2).toString()});
    return out;
}

void Clear(db::Connection& conn)
{
    bench::ClearTable(conn, QStringLiteral("inv_warehouse_LOCATION"));
}

// Called with the timer paused after each round, once the rows are in place. The expected count is
// the number of areas times the locations per area.
void Check(db::Connection& conn, long expected)
{
    if (!bench::HoldsCodesOnce(conn, QStringLiteral("inv_warehouse_LOCATION"), expected))
        ++faults;
}

void BM_BareInsert(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    const int per = bench::RefCompanySize::Reference().locationsPerArea;
    auto conn = bench::RefDatabase::Get().db().connect();
    const std::vector<Area> areas = Areas(*conn);
    long done = 0;
    for (auto _ : state) {
        // Emptying the table is not timed, but it has to happen each round: the keys below start
        // again at 1 and would collide with the previous round's rows.
        state.PauseTiming();
        Clear(*conn);
        state.ResumeTiming();
        db::Transaction tx(*conn);
        int key = 0;
        // Numbers restart in each area and are padded to three digits: prefix A1 and number 7 give
        // A1007. The key runs on across areas, so it ends as the number of rows inserted.
        for (const Area& a : areas)
            for (int i = 1; i <= per; ++i)
                conn->exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, WH_ID, AREA_ID, CODE) VALUES (?, ?, ?, ?)"),
                           {++key, a.warehouse, a.id, QString(a.prefix + QString::number(i).rightJustified(3, QLatin1Char('0')))});
        // The commit lies inside the timed part, so the baseline pays for making its rows durable.
        tx.commit();
        done += key;
        state.PauseTiming();
        Check(*conn, long(areas.size()) * per);
        state.ResumeTiming();
    }
    state.counters["locations_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

void BM_GenerateLocations(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    const int per = bench::RefCompanySize::Reference().locationsPerArea;
    test::ScriptedOperator op;
    TdmUpdata dm(op, QDir::tempPath());
    // The connection has to be attached before Data_01 is used below to read the areas and clear
    // the table.
    dm.AttachConnection(bench::RefDatabase::Get().db().connect());
    basedata::TFSetupWarehouseData data(dm);
    const std::vector<Area> areas = Areas(dm.Data_01());
    long done = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Clear(dm.Data_01());
        state.ResumeTiming();
        // The rate rests on the counts GenerateLocations returns. Check compares the table itself
        // with the expected number, so a wrong return value alone would not be noticed there.
        for (const Area& a : areas)
            done += data.GenerateLocations(a.warehouse, a.id, per, a.prefix);
        state.PauseTiming();
        Check(dm.Data_01(), long(areas.size()) * per);
        state.ResumeTiming();
    }
    state.counters["locations_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(argc, argv,
                                {.runs = {{"BM_BareInsert", BM_BareInsert}, {"BM_GenerateLocations", BM_GenerateLocations}},
                                 .summary = [](const bench::KeptReporter& reporter) {
                                     std::printf("generated locations against a bare INSERT of the same rows (same database, "
                                                 "same run):\n");
                                     // Compares the two rates at one client, the form's generation
                                     // measured against the row-by-row baseline.
                                     bench::PrintRatio(reporter, "locations", "BM_GenerateLocations", "BM_BareInsert", 1,
                                                       "locations_per_s");
                                     std::printf("faults: %ld\n", faults);
                                     return faults;
                                 }});
}
