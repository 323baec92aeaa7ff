// The multi-order material summary of the work-order issue window on the reference company:
// 1,500 firmed orders with eight component lines each over the 200 items with the most stock,
// 500 of them ticked, against a plain statement of the same rows in the same run:
//   BM_PlainLines  a plain SELECT of the ticked orders' component lines
//   BM_Summary     ComponentLines::Summary (one grouped statement with each item's stock)
// in orders per second. The summary of a small slice is checked against the per-order shape
// (each order's lines read and added to their items' rows one by one, then each item's stock);
// a difference is a fault.
#include "RefBench.h"
#include "RefCompanyWipIssue.h"
#include "production/issue/ComponentLines.h"
#include <QMap>
#include <cmath>

using namespace tarn;

namespace {

using bench::Fault;

constexpr int SummaryOrders = 1500;
constexpr int SummaryLines = 8;
constexpr double SummaryNeed = 2;
constexpr int Ticked = 500;
constexpr int Slice = 25;
constexpr int Iterations = 20;

std::mutex summaryPrepareMutex;
bool summaryPrepared = false;
QList<int> ticked;

void SummaryPrepare()
{
    std::lock_guard lock(summaryPrepareMutex);
    if (summaryPrepared)
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    const bench::RefWipIssue made = bench::AddWipIssueOrders(*conn, SummaryOrders, SummaryLines, SummaryNeed, 0, SummaryLines, 0, 200);
    if (made.orders.size() != SummaryOrders)
        Fault("orders", QStringLiteral("%1 orders").arg(made.orders.size()));
    // Every third order ticked; some lines partly issued so that the open rests differ.
    for (int i = 0; i < made.orders.size() && ticked.size() < Ticked; i += 3)
        ticked << made.orders[i];
    conn->exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = 1 WHERE WIP_ID >= ? AND WIP_ID <= ? AND (id % 5) = 0"),
               {made.orders.first(), made.orders.last()});
    summaryPrepared = true;
}

bool SummaryReady(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return false;
    SummaryPrepare();
    return true;
}

QVariantList TickedValues(const QList<int>& orders)
{
    QVariantList values;
    for (int id : orders)
        values << id;
    return values;
}

// The per-order shape: each order's lines added to their items' rows in turn, then each
// item's stock on its own; item id -> (open sum, stock).
QMap<int, QPair<double, double>> PerOrderSummary(db::Connection& conn, const QList<int>& orders)
{
    QMap<int, QPair<double, double>> rows;
    for (int order : orders) {
        db::Query q = conn.query(QStringLiteral("SELECT INV_ITEM_ID, NEED_QTY, QTY_ALLOTED FROM WIP_SubItems_ALL WHERE WIP_ID = ? "
                                                "AND COALESCE(dept_id, 0) <> -9 ORDER BY id"),
                                 {order});
        while (q.next())
            rows[q.value(0).toInt()].first += q.value(1).toDouble() - q.value(2).toDouble();
    }
    for (auto it = rows.begin(); it != rows.end(); ++it)
        it->second = std::round(conn.scalar(QStringLiteral("SELECT COALESCE(SUM(current_Number), 0) FROM inv_warehouse_LOCATION "
                                                           "WHERE ITEM_ID = ? AND current_Number > 0"),
                                            {it.key()})
                                    .toDouble()
                                * 1000)
                     / 1000;
    return rows;
}

void BM_PlainLines(benchmark::State& state)
{
    if (!SummaryReady(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    QStringList marks;
    for (int i = 0; i < ticked.size(); ++i)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral("SELECT w.INV_ITEM_ID, w.NEED_QTY, w.QTY_ALLOTED FROM WIP_SubItems_ALL w WHERE w.WIP_ID IN (%1)")
                            .arg(marks.join(u','));
    const QVariantList values = TickedValues(ticked);
    long orders = 0;
    for (auto _ : state) {
        bench::ReadAll(*conn, sql, values);
        orders += ticked.size();
    }
    state.counters["orders_per_s"] = benchmark::Counter(double(orders), benchmark::Counter::kIsRate);
}

void BM_Summary(benchmark::State& state)
{
    if (!SummaryReady(state))
        return;
    bench::RefSession s;
    production::ComponentLines lines(s.dm);
    // A slice summed the per-order way must give the same rows.
    const QList<int> slice = ticked.mid(0, Slice);
    const QMap<int, QPair<double, double>> faithful = PerOrderSummary(s.dm.Data_01(), slice);
    const db::DataSet sliced = lines.Summary(slice);
    if (sliced.rowCount() != faithful.size())
        Fault("summary", QStringLiteral("%1 rows, per order %2").arg(sliced.rowCount()).arg(faithful.size()));
    for (int r = 0; r < sliced.rowCount(); ++r) {
        const int item = sliced.value(r, QStringLiteral("INV_ITEM_ID")).toInt();
        const QPair<double, double> want = faithful.value(item, {-1, -1});
        const double need = sliced.value(r, QStringLiteral("NEED_QTY")).toDouble();
        const double stock = sliced.value(r, QStringLiteral("Qty_canUse")).toDouble();
        if (std::abs(need - want.first) > 1e-6 || std::abs(stock - want.second) > 1e-6)
            Fault("summary", QStringLiteral("item %1: %2 / %3, per order %4 / %5").arg(item).arg(need).arg(stock).arg(want.first).arg(want.second));
    }
    long orders = 0;
    for (auto _ : state) {
        const db::DataSet sum = lines.Summary(ticked);
        if (sum.rowCount() == 0)
            Fault("summary", QStringLiteral("no rows"));
        orders += ticked.size();
    }
    state.counters["orders_per_s"] = benchmark::Counter(double(orders), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainLines", BM_PlainLines}, {"BM_Summary", BM_Summary}},
         .iterations = Iterations,
         .summary = bench::RatioSummary("the material summary of 500 ticked work orders against a plain SELECT of their "
                                        "component lines",
                                        {{"summary", "BM_Summary", "BM_PlainLines", "orders_per_s"}})});
}
