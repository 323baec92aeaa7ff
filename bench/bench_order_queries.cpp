// The open-order query over the reference company's 3,000 sales-order lines: its two pages (the
// open quantities and amounts per customer, and the open lines with their item descriptions),
// read as the window reads them, against a plain SELECT of the same open lines with their
// headers, in rows per second, in the same run on the same database. Every round checks the
// query against what the plain rows give (the same open lines, the same total open quantity);
// a difference is a fault and ends the program with a failure.
#include "RefBench.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "sales/queries/TOrderQueries.h"

using namespace tarn;

namespace {

const sales::OpenOrdersFilter Everything{QDate(2000, 1, 1), QDate(2100, 12, 31), {}, {}, {}};

struct OpenFigures {
    long lines = 0;
    double quantity = 0;
};

// The open lines as the plain rows give them, counted once.
const OpenFigures& Expected()
{
    static OpenFigures figures;
    static std::once_flag once;
    std::call_once(once, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        db::Query q(*conn,
                    QStringLiteral("SELECT h.ORDER_TYPE, h.CURRENT_STATE, l.ORDER_QUANTITY, l.CANCELLED_QUANTITY, "
                                   "l.SHIPPED_QUANTITY FROM OM_So_Lines l JOIN OM_So_Headers h ON h.ID = l.HEADER_ID"),
                    {});
        while (q.next()) {
            const QString state = q.value(1).toString().trimmed();
            const double open = q.value(2).toDouble() - q.value(3).toDouble() - q.value(4).toDouble();
            if (q.value(0).toInt() == 1 && (state == QLatin1String("4") || state == QLatin1String("5")) && open > 0) {
                ++figures.lines;
                figures.quantity += open;
            }
        }
        if (figures.lines == 0)
            bench::Fault("fixture", QStringLiteral("the reference company has no open order lines"));
    });
    return figures;
}

void BM_PlainSelect(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    long rows = 0;
    for (auto _ : state) {
        db::DataSet lines;
        lines.load(*conn, QStringLiteral("SELECT h.CUSTOMER_CODE, h.CUSTOMER_NAME, h.ORDER_CODE, l.ID, l.INV_ITEM_CODE, "
                                         "l.ORDER_QUANTITY, l.CANCELLED_QUANTITY, l.SHIPPED_QUANTITY, l.UNIT_PRICE, "
                                         "l.REQUESTED_DATE_CUR FROM OM_So_Lines l JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
                                         "WHERE h.ORDER_TYPE = 1 AND h.CURRENT_STATE IN ('4', '5') "
                                         "AND l.ORDER_QUANTITY - l.CANCELLED_QUANTITY > l.SHIPPED_QUANTITY"));
        rows += lines.rowCount();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_OpenOrderQuery(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    const OpenFigures& expected = Expected();
    auto conn = bench::RefDatabase::Get().db().connect();
    const sales::QueryStatement customers = sales::OpenOrderCustomers(conn->dialect(), Everything);
    const sales::QueryStatement lines = sales::OpenOrderLines(conn->dialect(), Everything);
    long rows = 0;
    for (auto _ : state) {
        db::DataSet totals;
        totals.load(*conn, customers.select + QStringLiteral(" ORDER BY RN"), customers.values);
        db::DataSet open;
        open.load(*conn, lines.select, lines.values);
        rows += open.rowCount();
        state.PauseTiming();
        double quantity = 0;
        for (int r = 0; r < totals.rowCount(); ++r)
            quantity += totals.value(r, QStringLiteral("qtyLine")).toDouble();
        if (open.rowCount() != expected.lines)
            bench::Fault("lines", QStringLiteral("%1 open lines, expected %2").arg(open.rowCount()).arg(expected.lines));
        if (std::abs(quantity - expected.quantity) > 1e-6 * std::max(1.0, expected.quantity))
            bench::Fault("quantity", QStringLiteral("open quantity %1, expected %2").arg(quantity).arg(expected.quantity));
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainSelect", BM_PlainSelect}, {"BM_OpenOrderQuery", BM_OpenOrderQuery}},
         .summary = bench::RatioSummary("open-order query (customer totals and open lines) against a plain SELECT of "
                                        "the order lines with their headers (same database, same run)",
                                        {{"open-order query", "BM_OpenOrderQuery", "BM_PlainSelect", "rows_per_s"}})});
}
