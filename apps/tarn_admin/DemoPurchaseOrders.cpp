/*
 * Gives the latest MRP run purchase suggestions when it has none open, turns them into orders
 * through PoFromPlan, and enters one manual order through PoNewOrderData. AddSuggestions writes
 * the suggestion rows in a transaction of its own, which is committed before the module is set up
 * and the orders are generated. The run's key ties it together: suggestions carry it as
 * MRP_MAIN_ID, and orders found under the same key as MRP_ID make the function leave at once.
 * AddDemoPurchaseOrderFlow later looks for this run's orders in the same way.
 */
#include "DemoPurchaseOrders.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "purchasing/orders/PoFromPlan.h"
#include "purchasing/orders/PoNewOrderData.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <stdexcept>

namespace tarn {

namespace {

// One suggested line before it is written; the keys are those of VENDOR_Detail and inv_items, and
// qty serves as both the required and the allotted quantity.
struct Suggested {
    int vendorId;
    int itemId;
    double qty;
    bool quota; // a quota of the vendor for the item (with its price row: the price)
};

// Bought items of a vendor's price list, or (priced false) bought items it has no row for.
QList<int> Items(db::Connection& conn, int vendorId, bool priced, int limit)
{
    // The result is ordered by item code, so the same data gives the same items each time. It may
    // hold fewer than limit, or nothing, and the callers' loops then simply add fewer lines.
    QList<int> out;
    // The placeholder becomes nothing or NOT, which turns the same subquery from "has a price row"
    // into "has no price row".
    db::Query q = conn.query(QStringLiteral("SELECT i.ID FROM inv_items i WHERE i.ITEM_SOURCE_TYPE = 'PO' AND %1 EXISTS "
                                            "(SELECT 1 FROM VENDOR_items v WHERE v.VENDOR_ID = ? AND v.INV_ITEM_ID = i.ID) "
                                            "ORDER BY i.CODE")
                                 .arg(priced ? QString() : QStringLiteral("NOT")),
                             {vendorId});
    while (q.next() && out.size() < limit)
        out << q.value(0).toInt();
    return out;
}

// Collects the lines first and writes them in a second pass, so that they are numbered in one
// sequence. A vendor without a fitting item gets no line.
void AddSuggestions(db::Connection& conn, int run)
{
    const DemoDays days(conn);
    QList<Suggested> lines;
    // The first item found gets 200 and the second 500, since the list is empty only for the
    // first.
    for (const int item : Items(conn, 1, true, 2))
        lines.append({1, item, lines.isEmpty() ? 200.0 : 500.0, true});
    db::Query boxed = conn.query(QStringLiteral("SELECT INV_ITEM_ID FROM VENDOR_items WHERE VENDOR_ID = 2 "
                                                "AND Ven_Item_Pay_Unit = 'BOX' ORDER BY ID"));
    if (boxed.next())
        lines.append({2, boxed.value(0).toInt(), 120, true});
    for (const int item : Items(conn, 3, false, 1))
        lines.append({3, item, 80, false});
    // Keys count on within the run: with 6 as the highest so far, the first line gets 7 and the
    // code PR-DEMO-007; a run without lines starts at 1.
    int id = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM PO_Requisition_ALL WHERE MRP_MAIN_ID = ?"), {run})
                 .toInt();
    const QDateTime due(days.date(18), QTime(0, 0));
    for (const Suggested& s : lines) {
        // A quota that is already there keeps its share; only a missing one is added, at 100
        // percent. The line for V003 is written without this check.
        if (s.quota
            && conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items_allot WHERE ITEM_ID = ? AND VENDOR_ID = ?"),
                           {s.itemId, s.vendorId})
                       .toInt()
                   == 0)
            conn.exec(QStringLiteral("INSERT INTO inv_items_allot (ITEM_ID, VENDOR_ID, ALLOT_proportion) VALUES (?, ?, 100)"),
                      {s.itemId, s.vendorId});
        ++id;
        // The row is selected from one item and one vendor, so nothing is inserted if either key
        // does not exist. For an item without a price row the two MIN subqueries give NULL, which
        // leaves the vendor's item code and name open.
        conn.exec(QStringLiteral("INSERT INTO PO_Requisition_ALL (ID, MRP_MAIN_ID, INV_ITEM_ID, INV_ITEM_NAME, INV_ITEM_CODE, "
                                 "MAP_NO, SPECIFICATION, PR_CODE, MRP_POR_ALL, MRP_POR_ALLot, POR_RECEIVE_DATE, VENDOR_ID, "
                                 "VENDOR_CODE, VENDOR_NAME, ALLOT_proportion, ALLOT_QTY, CHANGE_TO_QTY, UPDATE_TO_NEXT, "
                                 "FULL_LEAD_TIME, CREATION_DATE, CREATED_BY, VENDOR_ITEM_CODE, VENDOR_ITEM_NAME) "
                                 "SELECT ?, ?, i.ID, i.NAME, i.CODE, i.MAP_NO, i.SPECIFICATION, ?, ?, ?, ?, v.id, v.CODE, "
                                 "v.name, 100, ?, ?, 'N', COALESCE(i.FULL_LEAD_TIME, 0), ?, 1, "
                                 "(SELECT MIN(p.CODE) FROM VENDOR_items p WHERE p.VENDOR_ID = v.id AND p.INV_ITEM_ID = i.ID), "
                                 "(SELECT MIN(p.NAME) FROM VENDOR_items p WHERE p.VENDOR_ID = v.id AND p.INV_ITEM_ID = i.ID) "
                                 "FROM inv_items i, VENDOR_Detail v WHERE i.ID = ? AND v.id = ?"),
                  {id, run, QStringLiteral("PR-DEMO-%1").arg(id, 3, 10, QLatin1Char('0')), s.qty, s.qty, due, s.qty, s.qty,
                   days.at(-2, 0), s.itemId, s.vendorId});
    }
}

} // namespace

void AddDemoPurchaseOrders(db::Connection& conn)
{
    const DemoDays days(conn);
    const int run = conn.scalar(QStringLiteral("SELECT MAX(ID) FROM MRP_MAIN")).toInt();
    // Without any run MAX(ID) is NULL and run becomes 0, so there is nothing to hang the
    // suggestions on.
    if (run <= 0
        || conn.scalar(QStringLiteral("SELECT COUNT(*) FROM PO_HEADERS_ALL WHERE MRP_ID = ?"), {run}).toInt() > 0)
        return;
    // V001's own codes and names of what it sells, which its orders name.
    conn.exec(QStringLiteral("UPDATE VENDOR_items SET CODE = 'HD-' || INV_ITEM_CODE, NAME = INV_ITEM_NAME "
                             "WHERE VENDOR_ID = 1 AND CODE IS NULL"));
    // Lines still marked 'N' are open; when the run has some, they are used as they are and none
    // are added.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM PO_Requisition_ALL WHERE MRP_MAIN_ID = ? AND UPDATE_TO_NEXT = 'N'"),
                    {run})
            .toInt()
        == 0) {
        db::Transaction tx(conn);
        AddSuggestions(conn, run);
        tx.commit();
    }

    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    // Two days before the demo day; the later flow step is dated one day before it.
    AttachDemoModule(dm, conn, days.at(-2, 10));
    dm.LoadSysParams();
    dm.GlobalParams().SetUserName(dm.Data_01().scalar(QStringLiteral("SELECT NAME FROM Detail WHERE ID = 3")).toString());
    dm.GlobalParams().SetUserID(3);
    purchasing::PoFromPlan(dm).Generate(dm.Data_01(), run);

    // The buyer's manual order: samples of V001's first item.
    purchasing::PoNewOrderData order(dm, dm.Data_01());
    order.setInsertAllowed(true);
    order.createNew();
    // The orders from the plan have been generated by now; leaving here only drops the manual one.
    if (!order.SetVendor(QStringLiteral("V001")) || order.VendorItems().isEmpty())
        return;
    order.SetBuyer(dm.Data_01().scalar(QStringLiteral("SELECT CODE FROM Detail WHERE ID = 3")).toString());
    order.header().setValue(0, QStringLiteral("COMMENTS"), QStringLiteral("样品试用，请随货附检验报告"));
    const int row = order.appendLine();
    if (!order.SetLineItem(row, order.VendorItems().first().first).isEmpty())
        return;
    order.SetLineQuantity(row, 20);
    order.SetLineVendorItem(row);
    // Counted from the demo day itself, not from the earlier day the module was given.
    order.lines().setValue(row, QStringLiteral("POR_RECEIVE_DATE"), days.at(11, 0));
    if (const QString problem = order.validate(); !problem.isEmpty())
        throw std::runtime_error(problem.toStdString());
    order.save();
}

} // namespace tarn
