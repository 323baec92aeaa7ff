/*
 * Fills the database with work orders for plan queries in two steps. AddPlanQueryWork inserts
 * items, orders, operations and component rows, one statement per row; AddShopFloorWork builds on
 * those orders with further operations, machines, tickets, stock and records, mostly set by set
 * from a number sequence. The second finds the first one's orders by their keys from
 * PlanQueryBase, so it must run later and with the same number of work orders. Each function
 * commits its own transaction.
 */
#include "RefCompanyPlanQueries.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "BenchDatabase.h"
#include <QDateTime>

namespace tarn::bench {

// The counts of products and components are divisors below, so neither may be zero when there are
// work orders. Keys come from the loop counters alone, so a second run produces the same keys
// again.
void AddPlanQueryWork(db::Connection& conn, const QDate& today, RefPlanQuerySize size)
{
    db::Transaction tx(conn);
    for (int i = 0; i < size.products; ++i)
        conn.exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, MAP_NO, SPECIFICATION) VALUES (?, ?, ?, ?, ?)"),
                  {PlanQueryBase + i, QStringLiteral("PQP%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("在制产品%1").arg(i),
                   QStringLiteral("MAP-%1").arg(i), QStringLiteral("规格%1").arg(i % 7)});
    // Components are keyed after the products in the same table; the component rows of the orders
    // use the same offset to reach them.
    for (int i = 0; i < size.components; ++i)
        conn.exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, INV_PRICE) VALUES (?, ?, ?, ?)"),
                  {PlanQueryBase + size.products + i, QStringLiteral("PQC%1").arg(i, 4, 10, QLatin1Char('0')),
                   QStringLiteral("配料%1").arg(i), 1.5 + i % 20});
    const int perOrder = size.operationsPerOrder;
    for (int w = 0; w < size.workOrders; ++w) {
        const int id = PlanQueryBase + w;
        const int product = w % size.products;
        // Order 45 plans 20 + 45 % 40 = 25 and, being divisible by 9, has all 25 received; order
        // 46 plans 26 and has (46 % 5) * 2 = 2 received.
        const double planned = 20 + w % 40;
        // Some orders received in full, some with nothing planned yet.
        const double received = w % 9 == 0 ? planned : (w % 5) * 2;
        const QDateTime start(today.addDays(-(w % 30)), QTime(8, 0));
        // Orders 0, 97, 194 and so on get PLAN_POR 0 but keep their quantity in POR and on their
        // operations.
        conn.exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, MAP_NO, "
                                 "CUR_State, POR, PLAN_POR, QTY_RECEIVED, DATE_PLAN_START) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {id, QStringLiteral("PQWO%1").arg(w, 5, 10, QLatin1Char('0')), PlanQueryBase + product,
                   QStringLiteral("PQP%1").arg(product, 4, 10, QLatin1Char('0')), QStringLiteral("在制产品%1").arg(product),
                   QStringLiteral("MAP-%1").arg(product), QString::number(4 + w % 3), planned,
                   w % 97 == 0 ? 0.0 : planned, received, start});
        for (int s = 0; s < perOrder; ++s) {
            const int line = PlanQueryBase + w * perOrder + s;
            // Each operation passes three fewer than the one before. The smallest plan is 20, so
            // seven operations still stay above zero: 20 - 6 * 3 = 2.
            conn.exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, TechCODE, TechNAME, TECH_SN_NUM, QTY_PLAN, "
                                     "QTY_CHECK_PASSED, QtyChkErrSelf, QtyChkErr, DATE_PLAN_START) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {line, id, QStringLiteral("T%1").arg(s + 1), QStringLiteral("工序%1").arg(s + 1), (s + 1) * 10, planned,
                       planned - s * 3, s % 2, 1, start.addDays(s)});
            conn.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, WIP_ID, WIP_LINE_ID, QTY_PLAN, ActFinishQty, EquipPriceUnit, "
                                     "ItemPriceUnit) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {line, id, line, planned, planned - s * 3, 1.2 + 0.1 * s, 0.5});
        }
        for (int c = 0; c < size.componentsPerOrder; ++c) {
            const int key = PlanQueryBase + w * size.componentsPerOrder + c;
            // Consecutive items from a start that moves by 7 per order, wrapping at the end; no
            // item repeats within an order while componentsPerOrder is at most size.components.
            const int item = (w * 7 + c) % size.components;
            const double need = 2 + c;
            // The special cases sit at different positions (3, 5, 7 and 9), so no row has two of
            // them, and an order needs ten components to reach them all. Order 12 has those at 3,
            // 7 and 9; its row at 3 needs 5, is allotted 7 and has used 2.5.
            conn.exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, dept_id, "
                                     "NEED_QTY, QTY_ALLOTED, QTY_used, Qty_add, Back_state) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {key, id, PlanQueryBase + size.products + item, QStringLiteral("PQC%1").arg(item, 4, 10, QLatin1Char('0')),
                       QStringLiteral("配料%1").arg(item), c == 9 && w % 4 == 0 ? -9 : 0, need,
                       need + (c == 3 && w % 3 == 0 ? 2 : 0), need / 2, c == 5 && w % 5 == 0 ? 1 : 0,
                       c == 7 && w % 6 == 0 ? QVariant(QStringLiteral("1")) : QVariant()});
        }
    }
    tx.commit();
}

// The order of steps matters: ticket lines copy machine, item and order code from the operations,
// so the machine update comes first, and the records copy their operator from the ticket lines.
// The inner joins drop a row that finds no partner, without an error.
void AddShopFloorWork(db::Connection& conn, const QDate& today, RefPlanQuerySize size, RefShopFloorSize shop)
{
    db::Transaction tx(conn);
    // Row n belongs to order (n - 1) / extraOperations, counted from 0: with 5 extra operations,
    // row 7 is order 1, operation 6 % 5 + 4 = 5, sequence number 50.
    const int lines = size.workOrders * shop.extraOperations;
    // Further operations after the three of each order, a day apart.
    conn.exec(Numbers() + QStringLiteral(
                  "INSERT INTO WIP_LINES (ID, MAIN_ID, TechCODE, TechNAME, TECH_SN_NUM, QTY_PLAN, QTY_CHECK_PASSED, QtyChkErrSelf, "
                  "QtyChkErr, DATE_PLAN_START, DATE_PLAN_END) SELECT ? + n, m.id, 'T' || ((n - 1) % ? + 4), '工序', "
                  "((n - 1) % ? + 4) * 10, m.PLAN_POR, 0, (n - 1) % 2, 0, m.DATE_PLAN_START, m.DATE_PLAN_START "
                  "FROM s JOIN WIP_Main m ON m.id = ? + (n - 1) / ?"),
              {lines, ShopFloorBase, shop.extraOperations, shop.extraOperations, PlanQueryBase, shop.extraOperations});
    // Every operation of the orders on a machine, with the order's item.
    conn.exec(QStringLiteral("UPDATE WIP_LINES SET equipID = ? + (ID / 2) % ?, Equip_CODE = 'SFM' || CAST((ID / 2) % ? + 101 AS VARCHAR(10)), "
                             "INV_ITEM_ID = (SELECT m.INV_ITEM_ID FROM WIP_Main m WHERE m.id = WIP_LINES.MAIN_ID), "
                             "INV_ITEN_CODE = (SELECT m.INV_ITEN_CODE FROM WIP_Main m WHERE m.id = WIP_LINES.MAIN_ID), "
                             "WIP_CODE = (SELECT m.WIP_CODE FROM WIP_Main m WHERE m.id = WIP_LINES.MAIN_ID) "
                             "WHERE MAIN_ID >= ? AND MAIN_ID < ?"),
              {ShopFloorBase, shop.machines, shop.machines, PlanQueryBase, PlanQueryBase + size.workOrders});
    // Open tickets of ten lines each over every other further operation.
    const int tickets = shop.ticketLines / shop.linesPerTicket;
    // The ticket count is rounded down, so ticketLines has to be a multiple of linesPerTicket for
    // the last lines to have a ticket.
    conn.exec(Numbers() + QStringLiteral("INSERT INTO WIP_TECH_OPOR_MAIN (ID, doc_Code, UPDATE_TO_NEXT, ScheduStartTime) "
                                         "SELECT ? + n, 'SFT' || n, 'N', ? FROM s"),
              {tickets, ShopFloorBase + 100000, today.addDays(-1).startOfDay()});
    // Line n takes the further operation at offset 2 * (n - 1) + 1, so all lines are filled only
    // with at least 2 * ticketLines - 1 such operations. As the machine follows from ID / 2,
    // successive lines go to successive machines.
    conn.exec(Numbers() + QStringLiteral(
                  "INSERT INTO WIP_TECH_OPOR (id, MAIN_ID, WIP_ID, WIP_LINE_ID, INV_ITEM_ID, INV_ITEN_CODE, WIP_CODE, TechCODE, "
                  "Equip_CODE, NAME, CODE, QTY_PLAN, QTY_ACTUAL_Schedule, ActFinishQty, DATE_PLAN_START) "
                  "SELECT ? + n, ? + (n - 1) / ? + 1, l.MAIN_ID, l.ID, l.INV_ITEM_ID, l.INV_ITEN_CODE, l.WIP_CODE, l.TechCODE, "
                  "l.Equip_CODE, 'W' || CAST(n % 40 AS VARCHAR(10)), 'SFW' || CAST(n % 40 AS VARCHAR(10)), l.QTY_PLAN, "
                  "l.QTY_PLAN / 2, 0, l.DATE_PLAN_START FROM s JOIN WIP_LINES l ON l.ID = ? + 2 * (n - 1) + 1"),
              {shop.ticketLines, ShopFloorBase + 200000, ShopFloorBase + 100000, shop.linesPerTicket, ShopFloorBase});
    // Stock of three in four component items.
    conn.exec(Numbers() + QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, CODE, ITEM_ID, current_Number) "
                                         "SELECT ? + n, 'SFL' || n, ? + n - 1, (n % 30) * 1.5 + 0.25 FROM s WHERE n % 4 <> 0"),
              {size.components, ShopFloorBase + 300000, PlanQueryBase + size.products});
    // A month of records on the ticket lines; one in fifty still awaits its inspection.
    conn.exec(Numbers() + QStringLiteral(
                  "INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, OperatorManCode, OperatorManName, ActFinishQty, "
                  "QTY_CHECK_PASSED, QTY_CONCESSION, NdTechCheck, HaveChecked, CREATION_DATE, ActEnd_time) "
                  "SELECT ? + n, t.id, t.WIP_LINE_ID, t.CODE, t.NAME, 1 + n % 3, 1 + n % 3 - (CASE WHEN n % 7 = 0 THEN 1 ELSE 0 END), "
                  "CASE WHEN n % 7 = 0 THEN 1 ELSE 0 END, CASE WHEN n % 50 = 0 THEN 'Y' ELSE 'N' END, "
                  "CASE WHEN n % 50 = 0 THEN NULL ELSE 'Y' END, ?, ? FROM s JOIN WIP_TECH_OPOR t ON t.id = ? + (n - 1) % ? + 1"),
              {shop.records, ShopFloorBase + 400000, today.addDays(-15).startOfDay(), today.addDays(-15).startOfDay(),
               ShopFloorBase + 200000, shop.ticketLines});
    // The records' days spread over the month.
    conn.exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET CREATION_DATE = ?, ActEnd_time = ? WHERE id > ? AND id % 2 = 0"),
              {today.addDays(-28).startOfDay(), today.addDays(-28).startOfDay(), ShopFloorBase + 400000});
    // Committed first, so that ANALYZE reads the finished rows outside the transaction.
    tx.commit();
    // The planner's statistics, as a server that analyses its tables keeps them.
    conn.exec(QStringLiteral("ANALYZE"));
}

} // namespace tarn::bench
