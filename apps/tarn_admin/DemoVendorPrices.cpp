/*
 * Builds the price lists of vendors 1 and 2 by inserting rows from the item master and passing
 * each through the calculation a buyer's entry would trigger. Price() does that per row: read, set
 * the typed fields, run the exits, write back. Untaxed prices go in for vendor 1, boxed prices
 * with three breaks for vendor 2, and then the quotas are written. The database work lies in one
 * transaction, and both vendors must be readable before rows are inserted. A separate read-only
 * function yields rows for a sample workbook.
 */
#include "DemoVendorPrices.h"
#include "DemoModule.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "purchasing/vendors/prices/VendorPriceList.h"

namespace tarn {

using namespace purchasing;

namespace {

// Runs the handlers a buyer's typing runs: prices and lots of the breaks worked out.
void Price(db::Connection& conn, int rowId, const VendorFacts& vendor, int factor,
           const std::function<void(VendorPriceRow&)>& typed, bool untaxed)
{
    // The work is done on a copy in memory; a row that cannot be read is passed over without a
    // change.
    std::optional<VendorPriceRow> row = VendorPriceList::ReadRow(conn, rowId);
    if (!row)
        return;
    // The caller's fields must be set first, since the exits below work from them.
    typed(*row);
    const VendorPriceCalc calc = vendor.Calc(factor);
    if (untaxed)
        calc.VendorUntaxedPriceExit(*row, std::nullopt);
    // An untaxed entry starts from venPriceNotax, so the taxed exit is left out for break 0 only;
    // breaks 1 and 2 run it in both modes. The lot exit follows the price exit of the same break.
    for (int k = 0; k < 3; ++k) {
        if (!untaxed || k > 0)
            calc.VendorTaxedPriceExit(*row, k, std::nullopt);
        calc.VendorLotExit(*row, k, std::nullopt);
    }
    VendorPriceList::WriteRow(conn, rowId, *row);
}

} // namespace

void AddDemoVendorPrices(db::Connection& conn)
{
    // The boxed row written further down is the mark that this step has run.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM VENDOR_items WHERE VENDOR_ID = 2 AND Ven_Item_Pay_Unit = 'BOX'")).toInt() > 0)
        return;
    db::Transaction tx(conn);
    // The vendors' tax rate where the vendor master's step has not set one.
    conn.exec(QStringLiteral("UPDATE VENDOR_Detail SET TAXVALUE = 13 WHERE COALESCE(TAXVALUE, 0) = 0 AND id IN (1, 2)"));
    VendorPriceList::FillItemCopies(conn);
    const std::optional<VendorFacts> v1 = VendorPriceList::ReadVendor(conn, 1);
    const std::optional<VendorFacts> v2 = VendorPriceList::ReadVendor(conn, 2);
    // Leaves before the commit, so the tax rates and item copies written above are not committed
    // either.
    if (!v1 || !v2)
        return;
    const int factor = 10000; // 401010: four decimals
    const QString login = QStringLiteral("lisi");

    // V001: the first bought items it does not sell yet, untaxed prices in the stock unit.
    const double prices[] = {6.2, 5.8, 7.4, 0.35, 0.52, 0.86};
    QList<QString> codes;
    db::Query q = conn.query(QStringLiteral("SELECT CODE FROM inv_items i WHERE ITEM_SOURCE_TYPE = 'PO' AND NOT EXISTS "
                                            "(SELECT 1 FROM VENDOR_items v WHERE v.VENDOR_ID = 1 AND v.INV_ITEM_ID = i.ID) "
                                            "ORDER BY CODE LIMIT 6"));
    // The codes are read to the end before the first insert, because the query tests VENDOR_items,
    // the table the loop below adds to. LIMIT 6 matches the six prices, so prices[i] stays in
    // range.
    while (q.next())
        codes << q.value(0).toString();
    // Id of the first item actually added for vendor 1, used for the quota below; 0 means none was
    // added, and then no quota is written.
    int firstNew = 0;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        // An item that cannot be read is skipped and its price goes unused, as prices are matched
        // by position in the list.
        const std::optional<ItemCopy> item = VendorPriceList::ReadItem(conn, codes[i]);
        if (!item)
            continue;
        const int id = VendorPriceList::InsertRow(conn, 1, *item, login, 1);
        firstNew = firstNew ? firstNew : item->id;
        Price(conn, id, *v1, factor, [&](VendorPriceRow& row) {
            row.venPriceNotax = prices[i];
            row.venLot[0] = 1;
        }, true);
    }

    // V002 sells a bearing in boxes of 10 (a piece is a tenth of a box): 5, 20 and 50 boxes,
    // the box cheaper by the break.
    db::Query bearing = conn.query(QStringLiteral("SELECT CODE FROM inv_items i WHERE ITEM_SOURCE_TYPE = 'PO' AND NAME = ? "
                                                  "AND NOT EXISTS (SELECT 1 FROM VENDOR_items v WHERE v.VENDOR_ID = 2 "
                                                  "AND v.INV_ITEM_ID = i.ID) ORDER BY CODE LIMIT 1"),
                                   {QStringLiteral("深沟球轴承")});
    if (bearing.next())
        if (const std::optional<ItemCopy> item = VendorPriceList::ReadItem(conn, bearing.value(0).toString())) {
            const int id = VendorPriceList::InsertRow(conn, 2, *item, login, 1);
            // The vendor's own code for the item is NF- followed by the item's guige.
            conn.exec(QStringLiteral("UPDATE VENDOR_items SET CODE = ? WHERE ID = ?"),
                      {QString(QStringLiteral("NF-") + item->guige), id});
            Price(conn, id, *v2, factor, [](VendorPriceRow& row) {
                // Lots and prices are per box here: the first break of 5 boxes is 50 pieces, and
                // 420.4 a box comes to 42.04 a piece.
                row.rate = 0.1;
                row.payUnit = QStringLiteral("BOX");
                row.venLot[0] = 5;
                row.venLot[1] = 20;
                row.venLot[2] = 50;
                row.venPrice[0] = 420.4;
                row.venPrice[1] = 408.0;
                row.venPrice[2] = 396.0;
            }, false);
        }
    // The prices already listed get their untaxed vendor prices.
    VendorPriceList::FillUntaxedVendorPrices(conn, {1, 2});

    // A quota to clean up: V002 named for an item only V001 sells.
    if (firstNew > 0)
        conn.exec(QStringLiteral("INSERT INTO inv_items_allot (ITEM_ID, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, ALLOT_proportion, "
                                 "COMMENTS) SELECT ?, id, CODE, name, 100, ? FROM VENDOR_Detail WHERE id = 2"),
                  {firstNew, QStringLiteral("待清除：该供应商没有此物料的价格")});
    // Completes quota rows that name a vendor by id only. The row added above already has its
    // code; a row whose vendor does not exist gets NULL again.
    conn.exec(QStringLiteral("UPDATE inv_items_allot SET VENDOR_CODE = (SELECT d.CODE FROM VENDOR_Detail d WHERE d.id = "
                             "inv_items_allot.VENDOR_ID), VENDOR_NAME = (SELECT d.name FROM VENDOR_Detail d WHERE d.id = "
                             "inv_items_allot.VENDOR_ID) WHERE VENDOR_CODE IS NULL"));
    tx.commit();
}

// Only reads. Its condition is the same NOT EXISTS test as for the bearing, so an item drops out
// of the result once vendor 2 has a price row for it.
QList<QStringList> DemoVendorItemRows(db::Connection& conn)
{
    QList<QStringList> rows;
    db::Query q = conn.query(QStringLiteral("SELECT CODE, NAME, SPECIFICATION FROM inv_items i WHERE ITEM_SOURCE_TYPE = 'PO' "
                                            "AND NOT EXISTS (SELECT 1 FROM VENDOR_items v WHERE v.VENDOR_ID = 2 "
                                            "AND v.INV_ITEM_ID = i.ID) ORDER BY CODE LIMIT 5"));
    // Five prices for LIMIT 5, which keeps prices[i] in range.
    const double prices[] = {6.05, 5.7, 7.25, 0.33, 0.5};
    int i = 0;
    while (q.next()) {
        // Cells are all text, in the column order A to F. The vendor codes run from NF-101 up to
        // NF-105, and each row has a lot of 100.
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            QStringLiteral("NF-%1").arg(101 + i), QString::number(100), QString::number(prices[i])};
        ++i;
    }
    return rows;
}

} // namespace tarn
