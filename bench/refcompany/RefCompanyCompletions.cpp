/*
 * Writes a month of finished work in order of dependence: offcuts, items, routings, orders, lines,
 * tickets, completion records, then by-products still to take in. Most steps insert from a run of
 * numbers and find their parents by arithmetic on the Completion keys, so the numbering has to
 * stay in step between statements. Later inserts join the rows of earlier ones and would find
 * nothing if they ran first. The SQL of the records and its bound values are put together in two
 * places that must agree placeholder by placeholder.
 */
#include "RefCompanyCompletions.h"
#include "BenchDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"
#include <QDateTime>

namespace tarn::bench {

namespace {

// The values of the record statement below, in the order of its placeholders; hour -1 for the
// group ending at midnight.
QVariantList RecordValues(const RefCompletionSize& size, int lines, const QDateTime& start, const QDateTime& end, int hour)
{
    const int ops = size.operationsPerOrder;
    // The three values of one slice condition, ((n - 1) % lines) / ops < sliceOrders. The
    // condition occurs four times in the statement, so the list is appended four times.
    const QVariantList slice{lines, ops, size.sliceOrders};
    // Row count, key base, the operator count once for the code and once for the name, then the
    // start time.
    QVariantList v{size.records, CompletionRecords, size.operators, size.operators, start};
    // Each date stands before the slice values of its day offset, which relies on the dialect's
    // addDays keeping its arguments in that order. The end is bound twice, for ActEnd_time and
    // CREATION_DATE; then come the joins to line and ticket.
    v << slice << end << slice << end << slice << CompletionLines << lines << CompletionTickets << lines;
    // The hourly groups compare n % 9 with a placeholder ahead of their slice condition; the
    // midnight group has no such placeholder, and an extra value would shift the rest.
    if (hour >= 0)
        v << hour;
    v << slice;
    return v;
}

} // namespace

// The keys are fixed, so a second call on the same database would write the same IDs again. The
// counts of products, offcuts, orders, operations, operators and by-products serve as divisors in
// the SQL and must be at least 1. Products and by-products share inv_items, with room for 90000
// products before the by-product keys begin.
void AddCompletionRecords(db::Connection& conn, const QDate& today, RefCompletionSize size)
{
    const db::Dialect& dialect = conn.dialect();
    const int ops = size.operationsPerOrder;
    const int lines = size.orders * ops;
    const QDate first = CompletionMonthStart(today);
    db::Transaction tx(conn);
    // The offcuts, each with its opening quantity journalled.
    conn.exec(Numbers() + QStringLiteral("INSERT INTO ReMainder (id, RemCode, RemName, RemUnit, curQty, Position) SELECT ? + n, "
                                         "'CRM' || CAST(n AS VARCHAR(10)), '边角料' || CAST(n AS VARCHAR(10)), 'KG', ?, '废料库' FROM s"),
              {size.offcuts, CompletionOffcuts, size.openingOffcut});
    // The key range picks just the offcuts written above. Dated the day before the month, so the
    // opening quantities stand before its first record.
    conn.exec(QStringLiteral("INSERT INTO ReMTrans (id, RemCode, RemName, RemUnit, TransType, SourceType, SourceLineID, TransQty, "
                             "CREATED_BY, CREATION_DATE) SELECT id, RemCode, RemName, RemUnit, 'IN', 'INV', id, curQty, 1, ? "
                             "FROM ReMainder WHERE id > ? AND id <= ?"),
              {first.addDays(-1).startOfDay(), CompletionOffcuts, CompletionOffcuts + size.offcuts});
    // The products, each naming an offcut and having a routing of its own; the by-products.
    conn.exec(Numbers() + QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, BOM_ID, ITEM_SOURCE_TYPE, UNIT_OF_ISSUE, RemainderId, "
                                         "RemainderCode, RemainderUnit) SELECT ? + n, 'CRP' || CAST(1000 + n AS VARCHAR(10)), "
                                         "'完工产品' || CAST(n AS VARCHAR(10)), ? + n, 'WIP', 'PCS', ? + 1 + n % ?, "
                                         "'CRM' || CAST(1 + n % ? AS VARCHAR(10)), 'KG' FROM s"),
              {size.products, CompletionProducts, CompletionProducts, CompletionOffcuts, size.offcuts, size.offcuts});
    conn.exec(Numbers() + QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE, UNIT_OF_ISSUE) SELECT ? + n, "
                                         "'CRB' || CAST(n AS VARCHAR(10)), '副产品' || CAST(n AS VARCHAR(10)), 'PO', 'PCS' FROM s"),
              {size.byProducts, CompletionByProducts});
    // Gives each product a block of ops steps, under the BOM_ID its item row carries: with five
    // operations, n = 7 is step CT2 of product 2 at sequence 20. The order lines below build the
    // same codes and sequences.
    conn.exec(Numbers() + QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, Inv_item_id, CODE, NAME, SN_NUM) "
                                         "SELECT ? + n, ? + 1 + (n - 1) / ?, ? + 1 + (n - 1) / ?, 'CT' || CAST((n - 1) % ? + 1 AS "
                                         "VARCHAR(10)), '工序', ((n - 1) % ? + 1) * 10 FROM s"),
              {size.products * ops, CompletionRouting, CompletionProducts, ops, CompletionProducts, ops, ops, ops});
    // The orders: nine in ten completed and received over the month, one in forty a repair order,
    // each product's offcut expected and most of it collected.
    conn.exec(Numbers() + QStringLiteral(
                  "INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, SOURCE_TYPE, CUR_State, POR, "
                  "PLAN_POR, QTY_RECEIVED, RemainderId, RemainderCode, RemainderUnit, RemderAsk, RemderAct, RemderInTatal, "
                  "RemderInInv, RemderClosed, POR_RECEIVE_Time, POR_RECEIVE_DATE, Periods_Time) SELECT ? + n, "
                  "'CRWO' || CAST(100000 + n AS VARCHAR(10)), i.ID, i.CODE, i.NAME, CASE WHEN n % 40 = 3 THEN 'HAND' ELSE 'OM' END, CASE WHEN n % 10 = 0 THEN '6' WHEN "
                  "n % 2 = 0 THEN '8' ELSE '7' END, 100, 100, 100, i.RemainderId, i.RemainderCode, 'KG', 10 + n % 10, "
                  "(10 + n % 10) * (85 + n % 16) / 100.0, 0, 0, 'N', %1, %1, %1 FROM s JOIN inv_items i ON i.ID = ? + 1 + "
                  "(n - 1) % ?")
                  .arg(dialect.addDays(QStringLiteral("?"), QStringLiteral("-((n - 1) % 30)"))),
              {size.orders, CompletionOrders, QDateTime(today.addDays(-1), QTime(16, 0)), QDateTime(today.addDays(-1), QTime(16, 0)),
               QDateTime(today.addDays(-1), QTime(16, 0)), CompletionProducts, size.products});
    // Their operations on the routing (one in fifty orders, the seventh among them, ends with one
    // that is not), priced.
    conn.exec(Numbers() + QStringLiteral(
                  "INSERT INTO WIP_LINES (ID, MAIN_ID, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, WIP_CODE, TechCODE, TechNAME, "
                  "TECH_SN_NUM, QTY_PLAN, QTY_HAVE_SCHDULED, Scrap_Rate, Single_Compensate, TECH_UNIT_PRICE, TechWeight, "
                  "SingleRemder, RemderAsk, RemderAct, Equip_CODE, Equip_NAME) SELECT ? + n, m.id, m.INV_ITEM_ID, m.INV_ITEN_CODE, "
                  "m.INV_ITEM_NAME, m.WIP_CODE, CASE WHEN (n - 1) % ? = ? - 1 AND m.id % 50 = 7 THEN 'CX9' ELSE 'CT' || "
                  "CAST((n - 1) % ? + 1 AS VARCHAR(10)) END, '工序', ((n - 1) % ? + 1) * 10, 100, 100, 2 + (n - 1) % 3, "
                  "5 + (n - 1) % ?, 1.5 + 0.25 * ((n - 1) % ?), m.RemderAsk * 4, m.RemderAsk / 100.0, m.RemderAsk / ?, "
                  "m.RemderAct / ?, 'CRE' || CAST(n % 12 AS VARCHAR(10)), '设备' FROM s JOIN WIP_Main m ON m.id = ? + 1 + (n - 1) / ?"),
              {lines, CompletionLines, ops, ops, ops, ops, ops, ops, double(ops), double(ops), CompletionOrders, ops});
    // A ticket has the same offset from its base as its line has, and the records rely on this
    // when they join both by one index.
    conn.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, MAIN_ID, WIP_ID, WIP_LINE_ID, QTY_PLAN, ActFinishQty) SELECT ID - ? + ?, "
                             "0, MAIN_ID, ID, QTY_PLAN, 0 FROM WIP_LINES WHERE ID > ? AND ID <= ?"),
              {CompletionLines, CompletionTickets, CompletionLines, CompletionLines + lines});
    // The records, one hour of the day for each ninth: the slice's orders on the first day, the
    // others on the 29 days after it, one in 97 of those ending at midnight that starts its day.
    const QString line = QStringLiteral("((n - 1) % ?)");
    // Zero-based index of the record's order line; it wraps, so by default 100000 records give
    // each of the 10000 lines ten.
    const QString inSlice = QStringLiteral("(%1 / ? < ?)").arg(line);
    // Offset from the month's first day: 0 for the slice, 1 to 29 for the others. By default the
    // slice is the line indexes 0 to 99, five lines for each of 20 orders.
    const QString day = QStringLiteral("(CASE WHEN %1 THEN 0 ELSE 1 + n % 29 END)").arg(inSlice);
    // The ten groups split the records without overlap: multiples of 97 outside the slice go to
    // midnight, the rest by n % 9. By default n = 97 is index 96, in the slice, and ends at 15:00
    // (97 % 9 = 7); n = 194 is outside it and ends at midnight on day 21.
    for (int h = 0; h <= 9; ++h) {
        const bool midnight = h == 9;
        const QDateTime end(first, QTime(midnight ? 0 : 8 + h, 0));
        // The midnight group therefore starts at 22:00 of the day before. Start and end get the
        // same day offset, so each record lasts two hours.
        const QDateTime start = end.addSecs(-2 * 3600);
        const QString group = midnight ? QStringLiteral("n % 97 = 0 AND NOT %1").arg(inSlice)
                                       : QStringLiteral("n % 9 = ? AND (n % 97 <> 0 OR %1)").arg(inSlice);
        // The passed quantity is the finished one less the three loss columns, so their CASE terms
        // must change together. For n = 385 that is 26 - 2 - 1 - 1 = 22; it cannot fall below 5,
        // as at least 10 are finished and at most 5 lost.
        conn.exec(Numbers() + QStringLiteral(
                      "INSERT INTO WIP_TECH_OPOR_Detail (id, WIP_LINE_ID, TECH_OPOR_ID, OperatorManCode, OperatorManName, "
                      "ActFinishQty, QtyChkErr, QtyChkErrSelf, QTY_CONCESSION, QTY_CHECK_PASSED, QTY_SEND_CHECK, ReclaimNum, ScrapNum, "
                      "UNIT_PRICE, RemderAsk, RemderAct, ActStart_time, ActEnd_time, CREATION_DATE) SELECT ? + n, l.ID, t.id, "
                      "'CO' || CAST(1000 + (n * 7) % ? AS VARCHAR(10)), '操作工' || CAST((n * 7) % ? AS VARCHAR(10)), "
                      "10 + n % 41, CASE WHEN n % 5 = 0 THEN 1 + n % 3 ELSE 0 END, CASE WHEN n % 7 = 0 THEN 1 ELSE 0 END, "
                      "CASE WHEN n % 11 = 0 THEN 1 ELSE 0 END, 10 + n % 41 - (CASE WHEN n % 5 = 0 THEN 1 + n % 3 ELSE 0 END) - "
                      "(CASE WHEN n % 7 = 0 THEN 1 ELSE 0 END) - (CASE WHEN n % 11 = 0 THEN 1 ELSE 0 END), 10 + n % 41, 0, 0, "
                      "l.TECH_UNIT_PRICE + CASE WHEN n % 13 = 0 THEN 0.1 ELSE 0 END, 1 + (n % 4) * 0.5, "
                      "(1 + (n % 4) * 0.5) * (80 + n % 21) / 100.0, %1, %2, %2 FROM s JOIN WIP_LINES l ON l.ID = ? + 1 + %3 "
                      "JOIN WIP_TECH_OPOR t ON t.id = ? + 1 + %3 WHERE %4")
                      .arg(dialect.addDays(QStringLiteral("?"), day), dialect.addDays(QStringLiteral("?"), day), line, group),
                  RecordValues(size, lines, start, end, midnight ? -1 : h));
    }
    // Two by-products still to take in on every completed order.
    for (int k = 0; k < 2; ++k)
        conn.exec(Numbers() + QStringLiteral(
                      "INSERT INTO WIP_Remaining_Items_ALL (id, WIP_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, STD_QTY, "
                      "ACCEPT_QTY, CLOSEFLAG) SELECT ? + 2 * n + ?, m.id, i.ID, i.CODE, i.NAME, 'PCS', 1 + (n + ?) % 3, 0, 'N' FROM s "
                      "JOIN WIP_Main m ON m.id = ? + n JOIN inv_items i ON i.ID = ? + 1 + (n + ?) % ? WHERE m.CUR_State IN ('7', '8')"),
                  {size.orders, CompletionRemains, k, k, CompletionOrders, CompletionByProducts, k, size.byProducts});
    tx.commit();
    // Refreshes the planner's statistics once the rows are committed, so that later queries are
    // planned for the grown tables.
    conn.exec(QStringLiteral("ANALYZE"));
}

} // namespace tarn::bench
