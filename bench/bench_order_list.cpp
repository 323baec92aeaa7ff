// The sales-order list on the reference company, whose 3,000 order lines are put into orders
// being entered ('NEW' and 'REEDIT'), against plain SELECTs of the same rows in the same run:
//
//   BM_OrderList     the order list opened (its orders read to the end), then every order made
//                    current in turn: its lines read into the detail grid, the order loaded
//                    into the order data object and its totals put under the lines
//   BM_PlainOrders   the same orders and the lines of each, by SELECTs
//
// An order whose detail shows another number of lines than it has, or no totals, is a fault and
// fails the program.
#include "RefBench.h"
#include "platform/db/Query.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "sales/orders/TSoOrderList_schedule.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QHash>

using namespace tarn;
using bench::Fault;
using bench::ReadAll;

namespace {

const QString OrdersInEntry = QStringLiteral(
    "SELECT * FROM OM_So_Headers WHERE CURRENT_STATE IN ('NEW', 'REEDIT') AND ORDER_TYPE IN ('1', '10')");
const QString LinesOfOrder = QStringLiteral("SELECT * FROM OM_So_Lines WHERE OP_STATE = 'NEW' AND HEADER_ID = ?");

// Every order with lines in entry (every other one sent back), every line not yet planned;
// the lines each order holds.
QHash<int, int> PutOrdersIntoEntry(db::Connection& conn)
{
    static QHash<int, int> lines;
    if (!lines.isEmpty())
        return lines;
    conn.exec(QStringLiteral("UPDATE OM_So_Headers SET CURRENT_STATE = CASE WHEN ID % 2 = 0 THEN 'NEW' ELSE 'REEDIT' END, "
                             "CREATED_BY = 1 WHERE ID IN (SELECT HEADER_ID FROM OM_So_Lines)"));
    conn.exec(QStringLiteral("UPDATE OM_So_Lines SET OP_STATE = 'NEW'"));
    db::Query q = conn.query(QStringLiteral("SELECT h.ID, COUNT(*) FROM OM_So_Headers h JOIN OM_So_Lines l ON l.HEADER_ID = h.ID "
                                            "WHERE h.CURRENT_STATE IN ('NEW', 'REEDIT') AND h.ORDER_TYPE IN ('1', '10') "
                                            "GROUP BY h.ID"));
    while (q.next())
        lines.insert(q.value(0).toInt(), q.value(1).toInt());
    return lines;
}

void CheckLines(const char* what, const QVariant& order, int shown, const QHash<int, int>& expected)
{
    if (shown != expected.value(order.toInt()))
        Fault(what, QStringLiteral("order %1: %2 lines, %3 expected").arg(order.toString()).arg(shown)
                        .arg(expected.value(order.toInt())));
}

void BM_OrderList(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession session;
    TdmUpdata& dm = session.dm;
    dm.GlobalParams().SetUserID(1);
    dm.GlobalParams().SetCanEdit(true);
    dm.GlobalParams().SetCanAdd(true);
    const QHash<int, int> expected = PutOrdersIntoEntry(dm.Data_01());
    long walked = 0;
    for (auto _ : state) {
        sales::TSoOrderList_schedule list(dm);
        list.resize(1100, 700);
        list.show();
        QApplication::processEvents();
        list.grid()->fetchAll();
        if (list.rowCount() != expected.size())
            Fault("list", QStringLiteral("%1 orders, %2 expected").arg(list.rowCount()).arg(expected.size()));
        for (int r = 0; r < list.rowCount(); ++r) {
            list.grid()->setCurrentSourceRow(r);
            QApplication::processEvents();
            const QVariant key = list.keyOfRow(r);
            list.detailGrid()->fetchAll();
            CheckLines("detail", key, list.detailModel()->rowCount(), expected);
            if (list.detailGrid()->totalTexts().isEmpty())
                Fault("footer", QStringLiteral("order %1 has no totals").arg(key.toString()));
        }
        walked += list.rowCount();
    }
    state.counters["orders_per_s"] = benchmark::Counter(double(walked), benchmark::Counter::kIsRate);
}

void BM_PlainOrders(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    const QHash<int, int> expected = PutOrdersIntoEntry(*conn);
    long walked = 0;
    for (auto _ : state) {
        db::Query q = conn->query(OrdersInEntry + QStringLiteral(" ORDER BY ID"));
        QVariantList keys;
        while (q.next())
            keys << q.value(QStringLiteral("ID"));
        for (const QVariant& key : keys)
            CheckLines("plain lines", key, ReadAll(*conn, LinesOfOrder + QStringLiteral(" ORDER BY ID"), {key}), expected);
        walked += keys.size();
    }
    state.counters["orders_per_s"] = benchmark::Counter(double(walked), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainOrders", BM_PlainOrders}, {"BM_OrderList", BM_OrderList}},
         .summary = bench::RatioSummary(
             "order list over the orders in entry against SELECTs of the same rows (same database, same run)",
             {{"every order made current with its lines and totals", "BM_OrderList", "BM_PlainOrders",
               "orders_per_s"}})});
}
