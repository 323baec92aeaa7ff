// The subcontract plan's input of the reference company (RefCompanySubcontract.h).
#include "RefCompanySubcontract.h"
#include "BenchDatabase.h"
#include "RefCompany.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"

namespace tarn::bench {

// Later steps build on rows and counts of earlier ones: items must be switched to 'SC' before
// requirements and sub-items can select them, and the sub-items must exist before component and
// supply rows are spread over them. The counts in the result double as moduli, so reordering the
// steps changes the data.
RefSubcontractPlan AddSubcontractPlan(db::Connection& conn, int lines, int componentRows, int supplyRows)
{
    RefSubcontractPlan made;
    db::Transaction tx(conn);
    // Counts only the items switched by this call, and only those with a quota row. The queries
    // below select every 'SC' item, so the two agree only if none was 'SC' before.
    made.items = conn.exec(QStringLiteral("UPDATE inv_items SET ITEM_SOURCE_TYPE = 'SC' WHERE ITEM_SOURCE_TYPE = 'PO' "
                                          "AND ID % 10 = 3 AND EXISTS (SELECT 1 FROM inv_items_allot a WHERE a.ITEM_ID = inv_items.ID)"));
    // The next free key, or 1 when there is no run yet.
    made.run = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM MRP_MAIN")).toInt();
    conn.exec(QStringLiteral("INSERT INTO MRP_MAIN (ID, MRP_DATE, CREATION_DATE) VALUES (?, ?, ?)"),
              {made.run, QDateTime(QDate(2024, 6, 1), QTime(8, 0)), QDateTime(QDate(2024, 6, 1), QTime(8, 0))});
    const QString sc = QStringLiteral("SELECT ID, CODE, NAME, ROW_NUMBER() OVER (ORDER BY ID) AS rn FROM inv_items "
                                      "WHERE ITEM_SOURCE_TYPE = 'SC'");
    if (made.items > 0)
        made.lines = conn.exec(
            Numbers()
                + Pct(QStringLiteral(
                      "INSERT INTO MRP_SC_Requisition_ALL (ID, MAIN_ID, MAIN_TYPE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, "
                      "POR, PLAN_POR, Periods_Date, PLAN_DATE, POR_RECEIVE_DATE, MRP_PLAN_CODE, SOURCE_TYPE, ENABLE_TO_NEXT, "
                      "UPDATE_TO_NEXT) SELECT n, ?, 'SC', e.ID, e.CODE, e.NAME, 10 + n %% 90, 10 + n %% 90, %1, %1, %1, "
                      "'SP' || CAST(n AS VARCHAR(8)), 'MRP', 'Y', 'N' FROM s JOIN (%2) e ON e.rn = (s.n - 1) %% ? + 1"))
                      .arg(conn.dialect().addDays(QStringLiteral("'2024-06-01 00:00:00'"),
                                                  QStringLiteral("(n - 1) / %1").arg(made.items)),
                           sc),
            {lines, made.run, made.items});

    // The sales-order lines as the run's demand, each planning three subcontracted sub-items.
    conn.exec(QStringLiteral("DELETE FROM INV_ITEMS_DEMAND"));
    // The table was just emptied, so it holds this demand alone, one row for each sales-order
    // line.
    made.demandLines = conn.exec(QStringLiteral("INSERT INTO INV_ITEMS_DEMAND (DEMAND_SOURCE_TYPE, DEMAND_SOURCE_HEADER_ID, "
                                                "DEMAND_SOURCE_LINE_id, INV_ITEM_ID, LINE_ITEM_QUANTITY) "
                                                "SELECT 'SO', HEADER_ID, id, INV_ITEM_ID, 10 FROM OM_So_Lines"));
    // This rank starts at 0, unlike the one above, so that it can be compared directly with a
    // remainder.
    const QString scNumbered = QStringLiteral("(SELECT ID, ROW_NUMBER() OVER (ORDER BY ID) - 1 AS k FROM inv_items "
                                              "WHERE ITEM_SOURCE_TYPE = 'SC') i");
    // Keeps the modulus above zero; without 'SC' items the join simply yields no rows.
    const int items = qMax(made.items, 1);
    made.subItems = conn.exec(
        Pct(QStringLiteral("INSERT INTO OM_So_Lines_SubItemAll (soLid, BPID, Itemid, ITEM_TYPE, NdQty, PlanQty, BomID) "
                           "SELECT l.id, i.ID, i.ID, 'SC', 40, 40, 0 FROM OM_So_Lines l JOIN %1 "
                           "ON i.k IN ((l.id * 3) %% %2, (l.id * 3 + 1) %% %2, (l.id * 3 + 2) %% %2)"))
            .arg(scNumbered)
            .arg(items));
    // Component rows of the work orders issued for the lines' sub-items.
    const int firstRow = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM WIP_SubItems_ALL")).toInt();
    // Two independent rounds, one over the sub-items and one over the work orders, pair up by row
    // number. Of the 20 needed, 5 to 14 are issued and 0 or 1 returned, so an open need always
    // remains. The parameters follow the placeholders: row count, key base, then the two moduli,
    // each at least 1.
    made.componentRows = conn.exec(
        Numbers()
            + Pct(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, dept_id, NEED_QTY, QTY_ALLOTED, backQty, "
                                 "SoLineID) SELECT ? + s.n, w.id, p.Itemid, 1, 20, 5 + s.n %% 10, s.n %% 2, p.soLid FROM s "
                                 "JOIN (SELECT soLid, Itemid, ROW_NUMBER() OVER (ORDER BY soLid, Itemid) AS rn FROM "
                                 "OM_So_Lines_SubItemAll WHERE ITEM_TYPE = 'SC') p ON p.rn = (s.n - 1) %% ? + 1 "
                                 "JOIN (SELECT id, ROW_NUMBER() OVER (ORDER BY id) AS rn FROM WIP_Main) w "
                                 "ON w.rn = (s.n - 1) %% ? + 1")),
        {componentRows, firstRow, qMax(made.subItems, 1),
         qMax(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_Main")).toInt(), 1)});
    // Every stock-in lot line kept for a sales-order line.
    const int soLines = qMax(made.demandLines, 1);
    made.lots = conn.exec(Pct(QStringLiteral("UPDATE inv_material_transactions_Detail SET SoLineID = "
                                             "(SELECT MIN(id) FROM OM_So_Lines) + id %% %1 WHERE EXISTS (SELECT 1 FROM "
                                             "inv_material_transactions_main m WHERE m.id = inv_material_transactions_Detail.doc_ID "
                                             "AND m.Transaction_type = 'I')"))
                              .arg(soLines));
    // Expected supply kept for the lines' sub-items.
    const int firstSupply = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM INV_ITEMS_SUPPLY")).toInt();
    // Ranked by item before sales-order line, the other way round from the component rows, so
    // consecutive supply rows stay on one item. Of 12 expected, 0 to 4 are received, leaving 8 to
    // 12 open. The date is bound before the modulus because its placeholder comes first.
    made.supplyRows = conn.exec(
        Numbers()
            + Pct(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, "
                                 "QUANTITY, QTY_RECEIVED, QTY_ALLOCATED, SoLineID, NEED_BY_DATE) "
                                 "SELECT ? + s.n, p.Itemid, 'SC', s.n, s.n, 12, s.n %% 5, 0, p.soLid, ? FROM s "
                                 "JOIN (SELECT soLid, Itemid, ROW_NUMBER() OVER (ORDER BY Itemid, soLid) AS rn FROM "
                                 "OM_So_Lines_SubItemAll WHERE ITEM_TYPE = 'SC') p ON p.rn = (s.n - 1) %% ? + 1")),
        {supplyRows, firstSupply, QDateTime(QDate(2024, 6, 10), QTime(0, 0)), qMax(made.subItems, 1)});
    tx.commit();
    return made;
}

} // namespace tarn::bench
