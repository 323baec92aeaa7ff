// The personnel import of 2,000 employee rows (columns A to H as the workbook gives them):
// every row checked, the new employees added to the employee list with their keys reserved as
// one block, and written by multi-row statements in one transaction with its log (THrLoadIn),
// against a bare INSERT of the same rows one by one in one transaction, in rows per second, in
// the same run on the same database. The workbook itself is read once before (the sheet
// reader has a benchmark of its own). After every round the table must hold exactly the rows
// imported, each number once; anything else is a fault and ends the program with a failure.
#include "RefBench.h"
#include "ScriptedOperator.h"
#include "basedata/personnel/THRPersonData.h"
#include "basedata/personnel/THrLoadIn.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Transaction.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QDir>

using namespace tarn;

namespace {

constexpr int RowCount = 2000;
long faults = 0;

std::unique_ptr<test::TestDb> database;

test::TestDb& Database()
{
    if (!database)
        database = std::make_unique<test::TestDb>();
    return *database;
}

// The rows of a workbook of new employees.
const std::vector<basedata::THrImportRow>& Rows()
{
    static const std::vector<basedata::THrImportRow> rows = [] {
        std::vector<basedata::THrImportRow> out;
        for (int i = 0; i < RowCount; ++i) {
            basedata::THrImportRow r;
            r.sheetRow = i + 2;
            r.cells = {QStringLiteral("B%1").arg(i + 1, 5, 10, QLatin1Char('0')), QStringLiteral("员工%1").arg(i + 1),
                       QString::number(i % 2), QStringLiteral("广东深圳"), QStringLiteral("4403011990%1").arg(i, 8, 10, QLatin1Char('0')),
                       QStringLiteral("深圳大学"), QStringLiteral("机械工程"), QStringLiteral("0755-%1").arg(26000000 + i)};
            out.push_back(std::move(r));
        }
        return out;
    }();
    return rows;
}

void Clear(db::Connection& conn)
{
    bench::ClearTable(conn, QStringLiteral("HR_Personal"));
}

void Check(db::Connection& conn)
{
    if (!bench::HoldsCodesOnce(conn, QStringLiteral("HR_Personal"), RowCount))
        ++faults;
}

void BM_BareInsert(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = Database().connect();
    long done = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Clear(*conn);
        state.ResumeTiming();
        db::Transaction tx(*conn);
        int key = 0;
        for (const basedata::THrImportRow& r : Rows()) {
            const auto& c = r.cells;
            conn->exec(QStringLiteral("INSERT INTO HR_Personal (ID, CODE, NAME, SEX_TYPE, native_place, ID_card, finish_school, "
                                      "finish_science, TELEPHONE, Job_state) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '1')"),
                       {++key, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]});
        }
        tx.commit();
        done += key;
        state.PauseTiming();
        Check(*conn);
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

void BM_HrImport(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    test::ScriptedOperator op;
    TdmUpdata dm(op, QDir::tempPath());
    dm.AttachConnection(Database().connect());
    TGlobalParams& gp = dm.GlobalParams();
    gp.SetCanEdit(true);
    gp.SetCanAdd(true);
    gp.SetUserID(1);
    gp.SetLoginLogID(1);
    gp.SetToday(db::ToDayNumber(QDateTime(QDate(2024, 5, 20), QTime(9, 0))));
    long done = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Clear(dm.Data_01());
        state.ResumeTiming();
        basedata::THrLoadIn loader(dm);
        if (!loader.Validate(Rows()))
            ++faults;
        const std::optional<basedata::THrImportPlan> plan = loader.Plan(Rows());
        const int added = plan ? basedata::THrLoadIn::Write(dm.Data_01(), *plan).added : 0;
        if (added != RowCount)
            ++faults;
        else
            done += added;
        state.PauseTiming();
        Check(dm.Data_01());
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunProgram(argc, argv,
                             {.runs = {{"BM_BareInsert", BM_BareInsert}, {"BM_HrImport", BM_HrImport}},
                              .summary =
                                  [](const bench::KeptReporter& reporter) {
                                      std::printf("personnel import against a bare INSERT of the same %d rows (same "
                                                  "database, same run):\n",
                                                  RowCount);
                                      bench::PrintRatio(reporter, "employees", "BM_HrImport", "BM_BareInsert", 1,
                                                        "rows_per_s");
                                      std::printf("faults: %ld\n", faults);
                                      return faults;
                                  },
                              .cleanup = [] { database.reset(); }});
}
