/*
 * Prepares what subcontract planning needs for the latest run: vendor prices, quotas, planned
 * sub-items of a sales-order line and the requirement lines themselves. The run, the two vendors
 * and the four items are looked up first, and a missing one ends the step before its transaction
 * begins. The items array ties the rest together, since shares, needs and due days refer to its
 * positions. The planning data is written in one transaction, so it appears as a whole.
 */
#include "DemoSubcontractPlan.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "purchasing/vendors/quotas/PurchaseQuotas.h"
#include <QDir>
#include <algorithm>
#include <iterator>

namespace tarn {

namespace {

// An unknown code gives 0, which the caller treats as a missing vendor.
int ScVendorId(db::Connection& conn, const char* code)
{
    return conn.scalar(QStringLiteral("SELECT id FROM VENDOR_Detail WHERE CODE = ?"), {QString::fromLatin1(code)}).toInt();
}

// The subcontractor's price row of the item, made when missing: the processing price with and
// without tax and the minimum lot.
void ScProcessingPrice(db::Connection& conn, int vendorId, int itemId, double price, double taxPercent, int lot)
{
    // Only the bare row is made here. The update below sets prices and lot for new and existing
    // rows alike, so an earlier price of this vendor for the item is overwritten.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM VENDOR_items WHERE VENDOR_ID = ? AND INV_ITEM_ID = ?"), {vendorId, itemId})
            .toInt()
        == 0) {
        const int id = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM VENDOR_items")).toInt();
        conn.exec(QStringLiteral("INSERT INTO VENDOR_items (ID, VENDOR_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, CODE, NAME, "
                                 "LOT_NUM1) SELECT ?, ?, ID, CODE, NAME, CODE, NAME, 1 FROM inv_items WHERE ID = ?"),
                  {id, vendorId, itemId});
    }
    // The tax is a percentage on top of the net price: 6.5 at 6 percent gives 6.89.
    const double taxed = price * (1 + taxPercent / 100.0);
    conn.exec(QStringLiteral("UPDATE VENDOR_items SET PRICE1 = ?, PRICE1_tax = ?, Ven_Item_PRICE = ?, Ven_Item_PRICE_Notax = ?, "
                             "START_AUTO_LOT_NUMBER = ?, MIN_PACK_NUMBER = 0, CanUselevel = 100 "
                             "WHERE VENDOR_ID = ? AND INV_ITEM_ID = ?"),
              {price, taxed, taxed, price, lot, vendorId, itemId});
}

} // namespace

void AddDemoSubcontractPlan(db::Connection& conn)
{
    const int run = conn.scalar(QStringLiteral("SELECT MAX(ID) FROM MRP_MAIN")).toInt();
    // The marker text is looked for within this run only, so a later run gets requirement lines of
    // its own. It must stay equal to the text in the insert at the end.
    if (run <= 0
        || conn.scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_SC_Requisition_ALL WHERE MAIN_ID = ? AND EngComment = '演示外协需求'"),
                       {run})
                   .toInt()
               > 0)
        return;
    const int heat = ScVendorId(conn, "V004"), plating = ScVendorId(conn, "V005");
    struct Item {
        const char* mapNo;
        int id;
    };
    Item items[] = {{"JSQ300-01-01T", 0}, {"JSQ300-01-02T", 0}, {"JSQ300-03-01Z", 0}, {"JSQ300-03-04C", 0}};
    // The items are known by their drawing numbers (their codes follow the code rule).
    for (Item& i : items)
        i.id = conn.scalar(QStringLiteral("SELECT MIN(ID) FROM inv_items WHERE MAP_NO = ?"), {QString::fromLatin1(i.mapNo)}).toInt();
    // MIN over no rows is NULL and becomes id 0, so one missing drawing number is enough to leave
    // the whole plan out.
    if (heat <= 0 || plating <= 0 || std::any_of(std::begin(items), std::end(items), [](const Item& i) { return i.id <= 0; }))
        return;
    const DemoDays demoDays(conn);
    const QDateTime ScDemoToday = demoDays.at(-2, 9, 30); // the week's run
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, ScDemoToday);

    // The helpers below are handed this same conn, which puts their writes inside the transaction
    // too.
    db::Transaction tx(conn);
    struct Share {
        int item;
        int vendor;
        double percent;
        double price;
        double tax;
        int lot;
    };
    // The percentages of an item add up to 100. For the second item, 70 and 30 of its need of 40
    // would be 28 and 12 by share alone.
    const Share shares[] = {
        {items[0].id, heat, 100, 6.5, 6, 20},
        {items[1].id, heat, 70, 7.2, 6, 0},    // split 70/30
        {items[1].id, plating, 30, 7.8, 6, 0},
        {items[2].id, plating, 100, 3.6, 6, 50}, // minimum lot 50
        {items[3].id, plating, 100, 4.2, 6, 0},
    };
    // Earlier quotas of these items go first; a leftover vendor would push an item's total above
    // 100.
    for (const Item& i : items)
        conn.exec(QStringLiteral("DELETE FROM inv_items_allot WHERE ITEM_ID = ?"), {i.id});
    for (const Share& s : shares) {
        ScProcessingPrice(conn, s.vendor, s.item, s.price, s.tax, s.lot);
        // AddQuota is not given the percentage, so the update after it finds the new row by item
        // and vendor and fills the share in.
        purchasing::PurchaseQuotas::AddQuota(conn, s.item, s.vendor, QStringLiteral("lisi"), 1);
        conn.exec(QStringLiteral("UPDATE inv_items_allot SET ALLOT_proportion = ? WHERE ITEM_ID = ? AND VENDOR_ID = ?"),
                  {s.percent, s.item, s.vendor});
    }

    // A sales-order line the run plans for, whose sub-items are these subcontracted items.
    const int soLine = conn.scalar(QStringLiteral("SELECT MIN(DEMAND_SOURCE_LINE_id) FROM INV_ITEMS_DEMAND "
                                                  "WHERE DEMAND_SOURCE_LINE_id > 0")).toInt();
    // By position in items. The same figures go into the sub-items and the requirement lines,
    // which keeps the two in agreement.
    const double needs[] = {60, 40, 30, 24};
    if (soLine > 0)
        for (size_t k = 0; k < std::size(items); ++k)
            conn.exec(QStringLiteral("INSERT INTO OM_So_Lines_SubItemAll (soLid, BPID, Itemid, ITEM_TYPE, NdQty, PlanQty, BomID) "
                                     "VALUES (?, ?, ?, 'SC', ?, ?, 0)"),
                      {soLine, items[k].id, items[k].id, needs[k], needs[k]});

    // The run's subcontract requirement lines, as the MRP run leaves them.
    int id = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM MRP_SC_Requisition_ALL WHERE MAIN_ID = ?"), {run}).toInt();
    const int days[] = {11, 13, 8, 15}; // from the demo day
    for (size_t k = 0; k < std::size(items); ++k) {
        // The plan date is ten calendar days before this due date, while the period and receipt
        // dates are the due date itself.
        const QDateTime due = demoDays.at(days[k], 0);
        // ID is counted within the run: it continues from the run's highest number, or starts at 1
        // when the run has no lines. Without a sales-order line both source columns are NULL, not
        // 0, so the requirement points at no line.
        conn.exec(QStringLiteral("INSERT INTO MRP_SC_Requisition_ALL (ID, MAIN_ID, MAIN_TYPE, INV_ITEM_ID, INV_ITEN_CODE, "
                                 "INV_ITEM_NAME, MAP_NO, SPECIFICATION, POR, PLAN_POR, Periods_Date, PLAN_DATE, POR_RECEIVE_DATE, "
                                 "MRP_PLAN_CODE, SOURCE_TYPE, SOURCE_LINE_id, SOLine_IDStr, ENABLE_TO_NEXT, UPDATE_TO_NEXT, "
                                 "EngComment, LAST_UPDATE_DATE, LAST_UPDATED_BY, LAST_UPDATED_BYNAME) "
                                 "SELECT ?, ?, 'SC', ID, CODE, NAME, MAP_NO, SPECIFICATION, ?, ?, ?, ?, ?, ?, 'MRP', ?, ?, 'Y', 'N', "
                                 "'演示外协需求', ?, 1, '李四' FROM inv_items WHERE ID = ?"),
                  {++id, run, needs[k], needs[k], due, due.addDays(-10), due, dm.NextDocCode(conn, 202),
                   soLine > 0 ? QVariant(soLine) : QVariant(), soLine > 0 ? QVariant(QString::number(soLine)) : QVariant(),
                   ScDemoToday, items[k].id});
    }
    // Prices, quotas, sub-items and requirement lines become permanent together here.
    tx.commit();
}

} // namespace tarn
