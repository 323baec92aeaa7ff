// The shipment statistics over the reference company's 3,000 sales-order lines with 9,000
// delivery lines (RefCompanyShipments.h), each against a plain SELECT of the same delivery lines
// with their order lines and headers, in delivery lines per second, in the same run on the same
// database:
//   BM_PlainDeliveries   the delivery lines joined to their order lines and documents
//   BM_Completeness      the completeness per item over every due date (CompletenessByItem)
//   BM_Settlement        the unsettled totals per customer and the details of every order line
//                        (SettlementTotals, SettlementDetails)
// Every round checks the figures against the plain rows (delivered quantity and money of the
// completeness, unsettled quantities of the period and in total); a difference is a fault and
// ends the program with a failure.
#include "RefBench.h"
#include "RefCompanyShipments.h"
#include "platform/db/DataSet.h"
#include "sales/shipments/TShipmentQueries.h"
#include <algorithm>
#include <cmath>

using namespace tarn;

namespace {

const sales::CompletenessWindow AllDue{QDateTime(QDate(2000, 1, 1), QTime(0, 0)), QDateTime(QDate(2100, 1, 1), QTime(0, 0)), {}};
// The period of the settlement: the reference orders' first deliveries.
const sales::SettlementPeriod Spring{QDate(2024, 1, 1), QDate(2024, 3, 31)};

const QString PlainSelect = QStringLiteral(
    "SELECT d.id, d.Trans_QUANTITY, d.QTY_FIN_AFFIRM, d.Price_Of_Unit_FIN, m.CUR_STATE, m.CREATION_DATE, m.VENDOR_CODE, "
    "l.ORDER_QUANTITY, l.UNIT_PRICE, l.REQUESTED_DATE_CUR, h.CUSTOMER_CODE FROM inv_material_transactions_Detail d "
    "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
    "JOIN OM_So_Lines l ON l.id = d.SOURCE_LINE_ID JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
    "WHERE m.Transaction_type = 'O' AND m.OPERATE_TYPE = 'SO'");

struct ShipmentFigures {
    long lines = 0;
    double delivered = 0;       // over every delivery line
    double deliveredMoney = 0;
    double unsettled = 0;       // QTY_FIN_AFFIRM of documents not in '8'
    double periodUnsettled = 0; // QTY_FIN_AFFIRM of documents of the period
};

bool Near(double a, double b)
{
    return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(b));
}

// The deliveries written once, and the figures the plain rows give.
const ShipmentFigures& Expected()
{
    static ShipmentFigures f;
    static std::once_flag once;
    std::call_once(once, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        const bench::RefShipments made = bench::AddShipments(*conn);
        std::printf("deliveries: %d documents with %d lines\n", made.documents, made.lines);
        const QDateTime after = QDateTime(Spring.from, QTime(0, 0));
        const QDateTime until = QDateTime(Spring.to, QTime(23, 59, 59, 999));
        db::Query q = conn->query(PlainSelect);
        while (q.next()) {
            ++f.lines;
            const double sent = q.value(1).toDouble();
            f.delivered += sent;
            f.deliveredMoney += sent * q.value(8).toDouble();
            const double fin = q.value(2).toDouble();
            if (q.value(4).toString().trimmed() != QLatin1String("8"))
                f.unsettled += fin;
            const QDateTime created = db::ToDateTime(q.value(5));
            if (created > after && created <= until)
                f.periodUnsettled += fin;
        }
        if (f.lines != made.lines || f.lines == 0)
            bench::Fault("fixture", QStringLiteral("%1 delivery lines read, %2 written").arg(f.lines).arg(made.lines));
    });
    return f;
}

void BM_PlainDeliveries(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    const ShipmentFigures& expected = Expected();
    auto conn = bench::RefDatabase::Get().db().connect();
    long rows = 0;
    for (auto _ : state) {
        db::DataSet lines;
        lines.load(*conn, PlainSelect);
        rows += lines.rowCount();
        if (lines.rowCount() != expected.lines)
            bench::Fault("plain", QStringLiteral("%1 rows, expected %2").arg(lines.rowCount()).arg(expected.lines));
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_Completeness(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    const ShipmentFigures& expected = Expected();
    auto conn = bench::RefDatabase::Get().db().connect();
    const sales::QueryStatement items = sales::CompletenessByItem(conn->dialect(), AllDue);
    long rows = 0;
    for (auto _ : state) {
        db::DataSet figures;
        figures.load(*conn, items.select + QStringLiteral(" ORDER BY RN"), items.values);
        rows += expected.lines;
        state.PauseTiming();
        double delivered = 0;
        double money = 0;
        for (int r = 0; r < figures.rowCount(); ++r) {
            delivered += figures.value(r, QStringLiteral("Qty_T")).toDouble();
            money += figures.value(r, QStringLiteral("Mny_T")).toDouble();
        }
        if (!Near(delivered, expected.delivered) || !Near(money, expected.deliveredMoney))
            bench::Fault("completeness", QStringLiteral("delivered %1 (%2), expected %3 (%4)")
                                             .arg(delivered).arg(money).arg(expected.delivered).arg(expected.deliveredMoney));
        state.ResumeTiming();
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_Settlement(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    const ShipmentFigures& expected = Expected();
    auto conn = bench::RefDatabase::Get().db().connect();
    const sales::QueryStatement totals = sales::SettlementTotals(Spring);
    const sales::QueryStatement details = sales::SettlementDetails(Spring, QString());
    long rows = 0;
    for (auto _ : state) {
        db::DataSet customers;
        customers.load(*conn, totals.select + QStringLiteral(" ORDER BY RN"), totals.values);
        db::DataSet lines;
        lines.load(*conn, details.select, details.values);
        rows += expected.lines;
        state.PauseTiming();
        double all = 0;
        double period = 0;
        for (int r = 0; r < customers.rowCount(); ++r) {
            all += customers.value(r, QStringLiteral("qtyall")).toDouble();
            period += customers.value(r, QStringLiteral("qty")).toDouble();
        }
        double detailed = 0;
        for (int r = 0; r < lines.rowCount(); ++r)
            detailed += lines.value(r, QStringLiteral("QTY_FIN_AFFIRM")).toDouble();
        if (!Near(all, expected.unsettled) || !Near(period, expected.periodUnsettled) || !Near(detailed, expected.periodUnsettled))
            bench::Fault("settlement", QStringLiteral("unsettled %1, of the period %2 (%3 in the details), expected %4 and %5")
                                           .arg(all).arg(period).arg(detailed).arg(expected.unsettled).arg(expected.periodUnsettled));
        state.ResumeTiming();
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainDeliveries", BM_PlainDeliveries},
                  {"BM_Completeness", BM_Completeness},
                  {"BM_Settlement", BM_Settlement}},
         .summary = bench::RatioSummary("shipment statistics over 9,000 delivery lines against a plain SELECT of the "
                                        "delivery lines with their order lines (same database, same run)",
                                        {{"completeness per item", "BM_Completeness", "BM_PlainDeliveries", "lines_per_s"},
                                         {"settlement totals and details", "BM_Settlement", "BM_PlainDeliveries",
                                          "lines_per_s"}})});
}
