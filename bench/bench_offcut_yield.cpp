// The offcut yield per operator on the reference company's finished work (2,000 work orders,
// 10,000 operation lines, 100,000 completion records of a month with offcut weights):
// OffcutQueries::OperatorYield over every record of completed orders received in the month
// against a plain SELECT of the same rows, both loaded whole, in rows per second in the same run
// on the same database. Beforehand every row's shortfall and percentage are checked against the
// record's own weights and the remaining-material list against the orders it should find; a
// difference, or a round whose row count differs from the plain rows, fails the program.
#include "RefBench.h"
#include "RefCompanyCompletions.h"
#include "platform/db/DataSet.h"
#include "production/offcuts/OffcutQueries.h"
#include "shared/StockDocs.h"
#include <cmath>
#include <mutex>

using namespace tarn;

namespace {

const QDate Today(2024, 5, 16);

QDateTime YieldFrom() { return bench::CompletionMonthStart(Today).addDays(-1).startOfDay(); }
QDateTime YieldTo() { return Today.startOfDay(); }

const QString PlainYield = QStringLiteral(
    "SELECT a.RemainderCode, a.RemainderUnit, b.INV_ITEN_CODE, b.INV_ITEM_NAME, b.QTY_HAVE_SCHDULED, d.* FROM WIP_Main a JOIN "
    "WIP_LINES b ON a.ID = b.MAIN_ID JOIN WIP_TECH_OPOR_Detail d ON d.WIP_LINE_ID = b.id WHERE a.CUR_State IN ('7', '8') AND "
    "d.RemderAsk > 0 AND a.POR_RECEIVE_Time >= ? AND a.POR_RECEIVE_Time <= ?");

long yieldRows = 0;

// Every row's shortfall and percentage against the record's own weights; some rows red, not all.
void CheckYieldRows(const db::DataSet& rows)
{
    int red = 0;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const double ask = CellNum(rows, r, "RemderAsk"), act = CellNum(rows, r, "RemderAct");
        const double sper = std::round((ask - act) / ask * 100 * 100) / 100;
        const QString id = rows.value(r, QStringLiteral("id")).toString();
        bench::Check(std::abs(CellNum(rows, r, "shortNum") - (ask - act)) < 1e-6, "yield shortfall", id);
        bench::Check(std::abs(CellNum(rows, r, "Sper") - sper) < 0.0051, "yield percentage", id);
        red += production::OffcutQueries::IsRed(CellNum(rows, r, "Sper"), 10);
    }
    bench::Check(red > 0 && red < rows.rowCount(), "yield red rows", QString::number(red));
}

void Prepared()
{
    static std::once_flag once;
    std::call_once(once, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        bench::AddCompletionRecords(*conn, Today);
        yieldRows = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM (%1) x").arg(PlainYield), {YieldFrom(), YieldTo()}).toLongLong();
        const long records =
            conn->scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR_Detail WHERE id > ?"), {bench::CompletionRecords}).toLongLong();
        std::printf("finished work: %ld completion records, %ld of them of completed orders in the yield\n", records, yieldRows);
        bench::Check(records == bench::RefCompletionSize{}.records && yieldRows > records / 2 && yieldRows < records, "fixture",
                     QStringLiteral("%1 records, %2 in the yield").arg(records).arg(yieldRows));
        bench::RefSession s;
        production::OffcutQueries queries(s.dm);
        const db::DataSet rows = queries.OperatorYield(QStringLiteral("CRP"), {}, YieldFrom(), YieldTo());
        bench::Check(rows.rowCount() == yieldRows, "yield rows", QString::number(rows.rowCount()));
        CheckYieldRows(rows);
        // The remaining-material list: nothing without a text; an order's code finds it.
        bench::Check(queries.RemainOrders(QStringLiteral("WIP_CODE"), {}, YieldFrom(), YieldTo()).rowCount() == 0, "remaining list",
                     QStringLiteral("rows without a search text"));
        bench::Check(queries.RemainOrders(QStringLiteral("WIP_CODE"), QStringLiteral("CRWO100011"), YieldFrom(), YieldTo()).rowCount() == 1,
                     "remaining list", QStringLiteral("CRWO100011"));
    });
}

void BM_PlainYield(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepared();
    auto conn = bench::RefDatabase::Get().db().connect();
    long rows = 0;
    for (auto _ : state) {
        db::DataSet d;
        d.load(*conn, PlainYield + QStringLiteral(" ORDER BY a.POR_RECEIVE_Time, d.id"), {YieldFrom(), YieldTo()});
        rows += d.rowCount();
        bench::Check(d.rowCount() == yieldRows, "plain yield", QString::number(d.rowCount()));
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_Yield(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Prepared();
    bench::RefSession s;
    production::OffcutQueries queries(s.dm);
    long rows = 0;
    for (auto _ : state) {
        const db::DataSet d = queries.OperatorYield(QStringLiteral("CRP"), {}, YieldFrom(), YieldTo());
        rows += d.rowCount();
        bench::Check(d.rowCount() == yieldRows, "yield", QString::number(d.rowCount()));
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainYield", BM_PlainYield}, {"BM_Yield", BM_Yield}},
         .iterations = 3, // a load takes seconds: three of each for a steadier ratio
         .summary = bench::RatioSummary("offcut yield per operator against a plain SELECT of the same rows, loaded whole (same "
                                        "database, same run)",
                                        {{"yield of a month's completion records", "BM_Yield", "BM_PlainYield", "rows_per_s"}})});
}
