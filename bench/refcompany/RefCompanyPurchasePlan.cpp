// The purchase plan's input of the reference company (RefCompanyPurchasePlan.h).
#include "RefCompanyPurchasePlan.h"
#include "BenchDatabase.h"
#include "RefCompany.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"

namespace tarn::bench {

// The order of the updates does not matter for the requirement rows, but the run row comes first
// because each requirement row carries its ID in MAIN_ID.
RefPurchasePlan AddPurchasePlan(db::Connection& conn, int lines)
{
    RefPurchasePlan made;
    db::Transaction tx(conn);
    made.run = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM MRP_MAIN")).toInt();
    conn.exec(QStringLiteral("INSERT INTO MRP_MAIN (ID, MRP_DATE, CREATION_DATE) VALUES (?, ?, ?)"),
              {made.run, QDateTime(QDate(2024, 6, 1), QTime(8, 0)), QDateTime(QDate(2024, 6, 1), QTime(8, 0))});
    // rn numbers the items without gaps, so that a remainder can pick one although the IDs have
    // holes where multiples of 4 are left out.
    const QString eligible = QStringLiteral("SELECT ID, CODE, NAME, ROW_NUMBER() OVER (ORDER BY ID) AS rn FROM inv_items "
                                            "WHERE ITEM_SOURCE_TYPE = 'PO' AND ID % 4 <> 0");
    const int items = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM (%1) e").arg(eligible)).toInt();
    // With no such item the remainder would divide by zero; made.lines then stays 0 while the
    // other statements still run.
    if (items > 0)
        made.lines = conn.exec(
            Numbers()
                + Pct(QStringLiteral(
                      "INSERT INTO MRP_PO_Requisition_ALL (ID, MAIN_ID, MAIN_TYPE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, "
                      "POR, PLAN_POR, Periods_Date, PLAN_DATE, POR_RECEIVE_DATE, MRP_PLAN_CODE, SOURCE_TYPE, ENABLE_TO_NEXT, "
                      "UPDATE_TO_NEXT) SELECT n, ?, 'PO', e.ID, e.CODE, e.NAME, 10 + n %% 90, 10 + n %% 90, %1, %1, %1, "
                      "'PR' || CAST(n AS VARCHAR(8)), 'MRP', 'Y', 'N' FROM s JOIN (%2) e ON e.rn = (s.n - 1) %% ? + 1"))
                      .arg(conn.dialect().addDays(QStringLiteral("'2024-06-01 00:00:00'"), QStringLiteral("(n - 1) / %1").arg(items)),
                           eligible),
            {lines, made.run, items});
    // The orders confirmed within the last 60 days, their lines' planned quantity the ordered one.
    conn.exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET FIRM_DATE = %1")
                  .arg(conn.dialect().addDays(conn.dialect().now(), QStringLiteral("-(1 + id % 50)"))));
    // No WHERE, as the update above dated every order: id 49 lies 50 days back, id 50 one day.
    made.historyLines = conn.exec(QStringLiteral("UPDATE PO_LINE_ALL SET QUANTITY = QUANTITY_COMMITTED"));
    // The complement of the items chosen above, so no item gets both a requirement line of this
    // run and this minimum.
    made.ropItems = conn.exec(QStringLiteral("UPDATE inv_items SET MRP_MIN_STOCK_NUM = 1000000 "
                                             "WHERE ITEM_SOURCE_TYPE = 'PO' AND ID % 4 = 0"));
    tx.commit();
    return made;
}

} // namespace tarn::bench
