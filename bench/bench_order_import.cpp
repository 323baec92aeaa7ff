// The sales-order import of a workbook of 3,000 rows made of the reference company's sales-order
// lines (their customers, items, quantities, prices and dates), grouped into orders of 1 to 50
// lines of one customer: the checking pass and the writing pass (TSoOrderImport) on a connection of its own, one
// transaction per row through the order data object, as the import dialog's worker runs it,
// against a bare INSERT of the same lines one by one in one transaction, in rows per second, in
// the same run on the same database. TARN_ORDER_IMPORT_ROWS sets fewer rows for a quick look.
// After every round the imported orders must hold exactly the rows' lines and every row must
// have been written; anything else is a fault and ends the program with a failure.
#include "RefBench.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Transaction.h"
#include "sales/orderimport/TSoOrderImport.h"
#include "shared/TGlobalParams.h"
#include <QSet>

using namespace tarn;

namespace {

long faults = 0;
// Keys of the bare rows, far above the reference company's own.
constexpr int BareKeyBase = 90000000;

int RowCount()
{
    bool ok = false;
    const int rows = qEnvironmentVariableIntValue("TARN_ORDER_IMPORT_ROWS", &ok);
    return ok && rows > 0 ? rows : 3000;
}

// The workbook's rows: the reference lines in their order, cut into orders of 1 to 50 lines
// (an order takes a line's item once: a repeated item starts the next order).
const std::vector<sales::TSoImportRow>& Rows()
{
    static const std::vector<sales::TSoImportRow> rows = [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        db::Query q = conn->query(QStringLiteral(
            "SELECT h.CUSTOMER_CODE, l.INV_ITEM_CODE, l.INV_ITEM_NAME, l.ORDER_QUANTITY, l.UNIT_PRICE_NoTax, l.UNIT_PRICE, "
            "l.REQUESTED_DATE_CUR, l.cstItemCode, h.DATE_ORDERED FROM OM_So_Lines l JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
            "ORDER BY l.id"));
        QList<QStringList> cells;
        int order = 1, inOrder = 0;
        QSet<QString> items;
        QString customer;
        const auto size = [](int n) { return 1 + (n * 17) % 50; };
        while (q.next() && cells.size() < RowCount()) {
            const QString item = q.value(1).toString();
            if (inOrder >= size(order) || items.contains(item)) {
                ++order;
                inOrder = 0;
                items.clear();
            }
            if (inOrder == 0)
                customer = q.value(0).toString();
            items.insert(item);
            ++inOrder;
            cells << QStringList{customer, QStringLiteral("IMP-%1").arg(order, 5, 10, QLatin1Char('0')),
                                 q.value(8).toDateTime().toString(QStringLiteral("yyyy-MM-dd")), QString(), QString(), item,
                                 q.value(2).toString(), QString::number(q.value(3).toDouble()),
                                 QString::number(q.value(4).toDouble(), 'f', 4), QString::number(q.value(5).toDouble(), 'f', 2),
                                 q.value(6).toDateTime().toString(QStringLiteral("yyyy-MM-dd")), q.value(7).toString(),
                                 QString(), QString()};
        }
        return sales::TSoOrderImport::RowsOf(cells);
    }();
    return rows;
}

void Clear(db::Connection& conn)
{
    conn.exec(QStringLiteral("DELETE FROM OM_So_Lines WHERE HEADER_ID IN "
                             "(SELECT ID FROM OM_So_Headers WHERE PURCHASE_ORDER_CODE LIKE 'IMP-%')"));
    conn.exec(QStringLiteral("DELETE FROM OM_So_Lines WHERE id > ?"), {BareKeyBase});
    conn.exec(QStringLiteral("DELETE FROM OM_So_Headers WHERE PURCHASE_ORDER_CODE LIKE 'IMP-%'"));
}

int ImportedLines(db::Connection& conn)
{
    return conn
        .scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines l JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
                               "WHERE h.PURCHASE_ORDER_CODE LIKE 'IMP-%' AND l.OP_STATE = 'NEW'"))
        .toInt();
}

void BM_BareInsert(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    const auto& rows = Rows();
    long done = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Clear(*conn);
        state.ResumeTiming();
        db::Transaction tx(*conn);
        int key = BareKeyBase;
        for (const sales::TSoImportRow& r : rows)
            conn->exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_CODE, ORDER_QUANTITY, UNIT_PRICE_NoTax, "
                                      "UNIT_PRICE, REQUESTED_DATE_CUR, cstItemCode, OP_STATE, CUR_STATE) "
                                      "VALUES (?, 0, ?, ?, ?, ?, ?, ?, 'NEW', 'NEW')"),
                       {++key, r.at(sales::SoItem), r.at(sales::SoQuantity).toDouble(), r.at(sales::SoUntaxedPrice).toDouble(),
                        r.at(sales::SoTaxedPrice).toDouble(), TdmUpdata::ParseDate(r.at(sales::SoDeliveryDate)).startOfDay(),
                        r.at(sales::SoCstItemCode)});
        tx.commit();
        done += key - BareKeyBase;
        state.PauseTiming();
        if (conn->scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines WHERE id > ?"), {BareKeyBase}).toInt()
            != int(rows.size()))
            ++faults;
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

void BM_OrderImport(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession session;
    TdmUpdata& dm = session.dm;
    TGlobalParams& gp = dm.GlobalParams();
    gp.SetCanEdit(true);
    gp.SetUserID(1);
    gp.SetUserName(QStringLiteral("bench"));
    gp.SetLoginLogID(1);
    gp.SetToday(db::ToDayNumber(QDateTime(QDate(2024, 5, 20), QTime(9, 0))));
    // The worker's connection.
    auto worker = bench::RefDatabase::Get().db().connect();
    const auto& rows = Rows();
    long done = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Clear(dm.Data_01());
        state.ResumeTiming();
        if (sales::TSoOrderImport::Check(rows))
            ++faults;
        const sales::TSoImportPlan plan = sales::TSoOrderImport::Plan(dm, rows, true);
        sales::TSoImportResult result;
        sales::TSoOrderImport::Write(dm, *worker, plan, result);
        done += result.written;
        state.PauseTiming();
        if (result.written != int(rows.size()) || ImportedLines(dm.Data_01()) != int(rows.size()))
            ++faults;
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(argc, argv,
                                {.runs = {{"BM_BareInsert", BM_BareInsert}, {"BM_OrderImport", BM_OrderImport}},
                                 .summary =
                                     [](const bench::KeptReporter& reporter) {
                                         std::printf("order import against a bare INSERT of the same %d lines (same "
                                                     "database, same run):\n",
                                                     int(Rows().size()));
                                         bench::PrintRatio(reporter, "order lines", "BM_OrderImport", "BM_BareInsert", 1,
                                                           "rows_per_s");
                                         std::printf("faults: %ld\n", faults);
                                         return faults;
                                     }});
}
