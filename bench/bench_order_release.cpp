// The release window's list on the reference company (its sales orders over 3,000 lines, 20,000
// locations and 150,000 lots), against plain SELECTs of the same rows in the same run on the
// same database:
//   BM_PlainOrderLines   the approved standard orders, then the lines of each (SELECT *)
//   BM_ReleaseList       the release page opened, and every listed order made current: its
//                        lines made ready for release and read with the quantity in stock of
//                        each line (one grouped statement per order)
// A listed order whose lines differ in number from the plain read, or a line whose quantity in
// stock differs from the one-line rule (TdmSchdule::CanOutQtyOf over the item's positive
// location stock), is a fault and ends the program with a failure.
#include "RefBench.h"
#include "platform/db/Query.h"
#include "platform/ui/GridView.h"
#include "sales/release/TOrderSendPage.h"
#include "shared/FormKit.h"
#include "shared/TdmSchdule.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <cmath>

using namespace tarn;

namespace {

using bench::Fault;

const QString ApprovedOrders =
    QStringLiteral("SELECT ID FROM OM_So_Headers WHERE CURRENT_STATE = '4' AND ORDER_TYPE = 1 ORDER BY ID");

QVariantList ListedOrders(db::Connection& conn)
{
    QVariantList orders;
    db::Query q = conn.query(ApprovedOrders);
    while (q.next())
        orders << q.value(0);
    return orders;
}

void BM_PlainOrderLines(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    long lines = 0;
    for (auto _ : state) {
        const QVariantList orders = ListedOrders(*conn);
        if (orders.isEmpty())
            Fault("select", QStringLiteral("no approved order"));
        for (const QVariant& order : orders) {
            db::Query q = conn->query(QStringLiteral("SELECT * FROM OM_So_Lines WHERE HEADER_ID = ? ORDER BY ID"), {order});
            while (q.next()) {
                benchmark::DoNotOptimize(q.value(0));
                ++lines;
            }
        }
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
}

// The quantity in stock of a line as the one-line rule gives it.
double OneLineCanOut(db::Connection& conn, const sales::TOrderSendPage& page, int line)
{
    ui::ListRowsModel* rows = page.detailRows();
    const double stock = conn.scalar(QStringLiteral("SELECT COALESCE(SUM(current_Number), 0) FROM inv_warehouse_LOCATION "
                                                    "WHERE ITEM_ID = ? AND current_Number > 0"),
                                     {rows->value(line, QStringLiteral("INV_ITEM_ID"))})
                             .toDouble();
    return TdmSchdule::CanOutQtyOf(rows->value(line, QStringLiteral("ORDER_QUANTITY")).toDouble(),
                                   rows->value(line, QStringLiteral("CANCELLED_QUANTITY")).toDouble(),
                                   rows->value(line, QStringLiteral("SHIPPED_QUANTITY")).toDouble(), stock);
}

void BM_ReleaseList(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession session;
    session.dm.GlobalParams().SetSys201040(false);
    db::Connection& conn = session.dm.Data_01();
    long lines = 0;
    bool checked = false;
    for (auto _ : state) {
        sales::TOrderSendPage page(session.dm, FormContextOf(session.dm));
        page.resize(1200, 700);
        page.show();
        if (page.rowCount() == 0)
            Fault("open", QStringLiteral("no approved order listed"));
        for (int row = 0; row < page.rowCount(); ++row) {
            page.grid()->setCurrentSourceRow(row);
            const int shown = page.detailRows()->rowCount();
            lines += shown;
            if (checked)
                continue;
            state.PauseTiming();
            const int plain = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines WHERE HEADER_ID = ?"),
                                          {page.keyOfRow(row)})
                                  .toInt();
            if (plain != shown)
                Fault("lines", QStringLiteral("order %1: %2 lines shown, %3 stored").arg(page.keyOfRow(row).toString()).arg(shown).arg(plain));
            for (int line = 0; line < shown; ++line) {
                const double canOut = page.detailRows()->value(line, QStringLiteral("CanOutQty")).toDouble();
                const double expected = OneLineCanOut(conn, page, line);
                if (std::abs(canOut - expected) > 1e-9)
                    Fault("stock", QStringLiteral("line %1: %2, %3 expected")
                                       .arg(page.detailRows()->key(line).toString())
                                       .arg(canOut)
                                       .arg(expected));
            }
            state.ResumeTiming();
        }
        checked = true;
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainOrderLines", BM_PlainOrderLines}, {"BM_ReleaseList", BM_ReleaseList}},
         .summary = bench::RatioSummary("release list against plain SELECTs of the same rows (same database, same run)",
                                        {{"orders with their lines and stock", "BM_ReleaseList", "BM_PlainOrderLines",
                                          "lines_per_s"}})});
}
