/*
 * Fills the planning tables with one order-management plan and with purchase supply that disagrees
 * with its purchase lines. The plan's key is fixed first because every generated plan line carries
 * it. Supply is then topped up by cloning purchase lines and giving each clone a supply row. Some
 * purchase lines are marked as partly received only after that, so clones are included while their
 * supply rows still say zero. All of it shares one transaction.
 */
#include "RefCompanySchedule.h"
#include "BenchDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"
#include <QDateTime>

namespace tarn::bench {

RefScheduleFacts AddMasterSchedulePlan(db::Connection& conn, int items, const QDate& today, int lines, int supplyRows)
{
    RefScheduleFacts facts;
    db::Transaction tx(conn);
    facts.planId = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM OM_SCHEDULE_MAIN")).toInt();
    conn.exec(QStringLiteral("INSERT INTO OM_SCHEDULE_MAIN (id, SCHEDULE_DATE, BUCKET_CYCLE, CAN_UPDATE_TO_MRP, "
                             "Has_Change_Other, CREATED_BY_NAME) VALUES (?, ?, 7, 'Y', 'N', 'planner')"),
              {facts.planId, today.startOfDay()});
    const int lineBase = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM OM_SCHEDULE_ITEMS")).toInt();
    // Offsets run from -5 to 89 days: n = 95 gives -5 and n = 94 gives 89. PostgreSQL gets an
    // explicit cast so that the parameter has a definite type in the date arithmetic.
    const QString day = conn.dialect().addDays(conn.dialect().isPostgres() ? QStringLiteral("CAST(? AS TIMESTAMP)")
                                                                           : QStringLiteral("?"),
                                               QStringLiteral("(s.n % 95) - 5"));
    conn.exec(Numbers()
                  + QStringLiteral("INSERT INTO OM_SCHEDULE_ITEMS (ID, MAIN_ID, SOURCE_TYPE, SOURCE_line_ID, PRODUCT_CODE, "
                                   "PRODUCT_NAME, INV_ITEM_ID, MAP_NO, UNIT_CODE, SOURCE_QUANTITY, SCHEDULE_QUANTITY, "
                                   "CHANGE_QUANTITY, ASKED_DATE, SCHEDULE_DATE, DESCRIPTION, opState, urgentNeed) "
                                   "SELECT ? + s.n, ?, '1', s.n, i.CODE, i.NAME, i.ID, i.MAP_NO, i.UNIT_OF_ISSUE, "
                                   "1 + (s.n % 37), 1 + (s.n % 37), 0, %1, %1, 'bench', 'Y', 'N' "
                                   "FROM s JOIN inv_items i ON i.ID = ((s.n * 7919) % ?) + 1")
                        .arg(day),
              {lines, lineBase, facts.planId, today.startOfDay(), today.startOfDay(), items});
    // Counted rather than copied from `lines`, because the join drops a line whose computed item
    // ID does not exist.
    facts.planLines = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_SCHEDULE_ITEMS WHERE MAIN_ID = ?"),
                                  {facts.planId}).toInt();
    facts.lotItems = conn.exec(QStringLiteral("UPDATE inv_items SET MPS_BEST_NUM = 50 WHERE ID % 10 = 0"));

    const int held = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM INV_ITEMS_SUPPLY")).toInt();
    const int poLines = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM PO_LINE_ALL")).toInt();
    // Only the gap is filled: 6000 rows held of 9000 adds 3000. Without purchase lines there is
    // nothing to clone and the modulus below would be zero.
    if (held < supplyRows && poLines > 0) {
        // More purchase lines like the company's (each supply row belongs to a line of its own),
        // with their supply rows.
        const int lineBase = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM PO_LINE_ALL")).toInt();
        const int supplyBase = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM INV_ITEMS_SUPPLY")).toInt();
        // Goes round the existing lines: with 2000 of them, row 2001 copies the first again.
        // poLines was counted before this insert, so it equals the highest rank.
        conn.exec(Numbers()
                      + QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, ITEM_ID, QUANTITY, QTY_RECEIVED, POR_RECEIVE_DATE) "
                                       "SELECT ? + s.n, l.HEADER_ID, l.ITEM_ID, l.QUANTITY, 0, ? FROM s "
                                       "JOIN (SELECT id, ITEM_ID, HEADER_ID, QUANTITY, ROW_NUMBER() OVER (ORDER BY id) AS rn "
                                       "FROM PO_LINE_ALL) l ON l.rn = ((s.n - 1) % ?) + 1"),
                  {supplyRows - held, lineBase, today.addDays(5).startOfDay(), poLines});
        // id - lineBase is the clone's position from 1, so the supply keys continue after
        // supplyBase. The filter leaves out the lines that were there before.
        conn.exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, "
                                 "QUANTITY, QTY_RECEIVED, QTY_ALLOCATED, SoLineID, NEED_BY_DATE) "
                                 "SELECT ? + id - ?, ITEM_ID, 'PO', HEADER_ID, id, QUANTITY, 0, 0, 0, POR_RECEIVE_DATE "
                                 "FROM PO_LINE_ALL WHERE id > ?"),
                  {supplyBase, lineBase, lineBase});
    }
    // Every seventh purchase line has received a part its supply rows do not know of yet.
    conn.exec(QStringLiteral("UPDATE PO_LINE_ALL SET QTY_RECEIVED = 1 WHERE id % 7 = 0 AND COALESCE(QTY_RECEIVED, 0) = 0"));
    facts.supplyRows = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM INV_ITEMS_SUPPLY")).toInt();
    tx.commit();
    return facts;
}

} // namespace tarn::bench
