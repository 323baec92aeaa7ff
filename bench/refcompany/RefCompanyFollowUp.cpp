/*
 * Adds customers, sales orders, purchase and subcontract documents and work orders in one
 * transaction, each group numbered from the same base key in its own table. Parents and sources
 * are computed from the row number instead of being looked up, so the divisors and moduli must
 * agree from one loop to the next. Item keys and codes are only written into the lines and work
 * orders; no item rows are added here.
 */
#include "RefCompanyFollowUp.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include <QDateTime>

namespace tarn::bench {

void AddFollowUp(db::Connection& conn, const QDate& today, RefFollowUpSize size)
{
    db::Transaction tx(conn);
    const int customers = 20;
    const int linesPerOrder = 30;
    for (int c = 0; c < customers; ++c)
        conn.exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, CODE, name, ImportantLevel) VALUES (?, ?, ?, 'Z')"),
                  {FollowUpBase + c, QStringLiteral("FUC%1").arg(c, 3, 10, QLatin1Char('0')), QStringLiteral("跟踪客户%1").arg(c)});
    // Rounded up so that a last, partly filled order still gets its header: 3000 lines need 100
    // orders, 3001 need 101.
    const int orders = (size.soLines + linesPerOrder - 1) / linesPerOrder;
    // The customer number repeats the formula of the loop above, so each order names a customer
    // that was just added.
    for (int o = 0; o < orders; ++o)
        conn.exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, ORDER_TYPE, CURRENT_STATE, CUSTOMER_CODE, "
                                 "CUSTOMER_NAME, PURCHASE_ORDER_CODE) VALUES (?, ?, 1, ?, ?, ?, ?)"),
                  {FollowUpBase + o, QStringLiteral("FUSO%1").arg(o, 5, 10, QLatin1Char('0')), o % 2 ? QStringLiteral("5") : QStringLiteral("4"),
                   QStringLiteral("FUC%1").arg(o % customers, 3, 10, QLatin1Char('0')), QStringLiteral("跟踪客户%1").arg(o % customers),
                   QStringLiteral("CPO-%1").arg(o)});
    for (int l = 0; l < size.soLines; ++l)
        conn.exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, ORDER_QUANTITY, "
                                 "CANCELLED_QUANTITY, SHIPPED_QUANTITY, UNIT_PRICE, REQUESTED_DATE_CUR) VALUES (?, ?, ?, ?, ?, 100, 0, ?, 12, ?)"),
                  {FollowUpBase + l, FollowUpBase + l / linesPerOrder, FollowUpBase + l % 500,
                   QStringLiteral("FUP%1").arg(l % 500, 4, 10, QLatin1Char('0')), QStringLiteral("跟踪物料%1").arg(l % 500), l % 7 * 10,
                   QDateTime(today.addDays(l % 5), QTime(8 + l % 10, 0))});
    // Writes one kind of supply document. The table names go into the SQL text because identifiers
    // cannot be bound as values, so pass literals only.
    const auto supply = [&](const char* header, const char* line, int lines, int perOrder, const char* vendorPrefix) {
        const int heads = (lines + perOrder - 1) / perOrder;
        // The first two letters of the table name start the document code, giving "PO-0" and
        // "SC-0", so the two kinds never share a code.
        for (int h = 0; h < heads; ++h)
            conn.exec(QStringLiteral("INSERT INTO %1 (id, PO_CODE, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, STATUS_CODE) "
                                     "VALUES (?, ?, ?, ?, ?, ?)").arg(QLatin1String(header)),
                      {FollowUpBase + h, QStringLiteral("%1-%2").arg(QLatin1String(header).left(2)).arg(h), FollowUpBase + h % 40,
                       QStringLiteral("%1%2").arg(QLatin1String(vendorPrefix)).arg(h % 40, 3, 10, QLatin1Char('0')),
                       QStringLiteral("跟踪供应商%1").arg(h % 40), QString::number(4 + h % 4)});
        for (int l = 0; l < lines; ++l)
            conn.exec(QStringLiteral("INSERT INTO %1 (id, HEADER_ID, LINE_NUM, ITEM_ID, ITEM_CODE, ITEM_NAME, QUANTITY_COMMITTED, "
                                     "QTY_RECEIVED, POR_RECEIVE_DATE, SOURCE_LINE_id) VALUES (?, ?, ?, ?, ?, ?, 100, ?, ?, ?)")
                          .arg(QLatin1String(line)),
                      {FollowUpBase + l, FollowUpBase + l / perOrder, l % perOrder + 1, FollowUpBase + 500 + l % 800,
                       QStringLiteral("FUP%1").arg(500 + l % 800, 4, 10, QLatin1Char('0')), QStringLiteral("跟踪材料%1").arg(l % 800),
                       l % 2 ? QVariant() : QVariant(l % 90), QDateTime(today.addDays(l % 6 - 3), QTime(0, 0)),
                       FollowUpBase + l % size.soLines});
    };
    supply("PO_HEADERS_ALL", "PO_LINE_ALL", size.poLines, 10, "FUV");
    supply("SC_HEADERS_ALL", "SC_LINE_ALL", size.scLines, 10, "FUV");
    // Work order 0 starts five days before today and is due two days before it, while number 14
    // starts in nine days. With the default sizes the item equals that of the source sales line,
    // as 3000 is a multiple of 500.
    for (int w = 0; w < size.workOrders; ++w) {
        conn.exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, CUR_State, "
                                 "SOURCE_TYPE, SOURCE_LINE_id, PLAN_POR, Periods_Time, POR_RECEIVE_DATE) "
                                 "VALUES (?, ?, ?, ?, ?, ?, 'OM', ?, 50, ?, ?)"),
                  {FollowUpBase + w, QStringLiteral("FUWO%1").arg(w, 5, 10, QLatin1Char('0')), FollowUpBase + w % 500,
                   QStringLiteral("FUP%1").arg(w % 500, 4, 10, QLatin1Char('0')), QStringLiteral("跟踪物料%1").arg(w % 500),
                   QString::number(4 + w % 4), FollowUpBase + w % size.soLines, QDateTime(today.addDays(w % 15 - 5), QTime(8, 0)),
                   QDateTime(today.addDays(w % 15 - 2), QTime(17, 0))});
        // Multiplying by the operation count keeps the keys apart between work orders. Operations
        // end one day after another from the start day, so the third ends a day before the order
        // is due.
        for (int s = 0; s < size.operationsPerOrder; ++s)
            conn.exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, SN_NUM_TechInPdt, TechCODE, TechNAME, DATE_PLAN_END) "
                                     "VALUES (?, ?, ?, ?, ?, ?)"),
                      {FollowUpBase + w * size.operationsPerOrder + s, FollowUpBase + w, (s + 1) * 10,
                       QStringLiteral("T%1").arg(s + 1), QStringLiteral("工序%1").arg(s + 1),
                       QDateTime(today.addDays(w % 15 - 5 + s), QTime(17, 0))});
    }
    tx.commit();
}

} // namespace tarn::bench
