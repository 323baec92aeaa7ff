// Vendors, price lists and quotas of the reference company (RefCompanyVendors.h).
#include "RefCompanyVendors.h"
#include "BenchDatabase.h"
#include "RefCompany.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include <QDateTime>

namespace tarn::bench {

namespace {

// The bought and subcontracted items with their k-th vendor (k 0..2, as many as 1 + ID % 3).
QString ItemVendors(int vendors)
{
    // A derived table that needs a number table named k with 1 to 3 in front of the statement.
    // Item 5 with 400 vendors has shape 2 and gets vendors 36, 167 and 298. The vendors of one
    // item differ as long as neither 131 nor 262 is a multiple of the vendor count.
    return QStringLiteral("(SELECT i.ID AS ITEM_ID, i.CODE, i.NAME, i.SPECIFICATION, i.UNIT_OF_ISSUE, k.n - 1 AS k, "
                          "(i.ID * 7 + (k.n - 1) * 131) % %1 + 1 AS VENDOR_ID, i.ID % 3 AS shape "
                          "FROM inv_items i CROSS JOIN k WHERE i.ITEM_SOURCE_TYPE IN ('PO', 'SC') AND k.n - 1 <= i.ID % 3)")
        .arg(vendors);
}

} // namespace

// The order of the steps matters: quotas join the vendor rows for code and name, the extra quotas
// look for missing price rows, and the stale count needs the expiry dates as well.
RefVendors AddVendors(db::Connection& conn, int vendors)
{
    RefVendors made;
    db::Transaction tx(conn);
    made.vendors = conn.exec(Numbers() + Pct(QStringLiteral(
        "INSERT INTO VENDOR_Detail (id, CODE, name, UnitPrice_ReceiveBit) "
        "SELECT n, 'V' || CAST(n AS VARCHAR(6)), '供应商' || CAST(n AS VARCHAR(6)), 2 FROM s")),
                             {vendors});
    // The two updates split the vendors by key, so 40, 80 and so on ended in 2020 and the rest run
    // to 2099.
    conn.exec(QStringLiteral("UPDATE VENDOR_Detail SET END_DATE = ? WHERE id % 40 <> 0"), {QDateTime(QDate(2099, 12, 31), QTime(0, 0))});
    conn.exec(QStringLiteral("UPDATE VENDOR_Detail SET END_DATE = ? WHERE id % 40 = 0"), {QDateTime(QDate(2020, 1, 1), QTime(0, 0))});
    // The column is not in every schema this runs on, so it is looked up first. The rate agrees
    // with the factor 1.13 in the taxed prices below.
    if (conn.columnFacts().column(QStringLiteral("VENDOR_Detail"), QStringLiteral("TAXVALUE")))
        conn.exec(QStringLiteral("UPDATE VENDOR_Detail SET TAXVALUE = 13"));
    const QString k = Numbers(QStringLiteral("k"));
    // The key ITEM_ID * 3 + k stays unique because k is at most 2: item 5 uses 15, 16 and 17. Its
    // second row (k = 1) costs 1 + 66 % 90 = 67 untaxed and 75.71 taxed.
    made.priceRows = conn.exec(k + Pct(QStringLiteral(
        "INSERT INTO VENDOR_items (ID, VENDOR_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, SPECIFICATION, UNIT_OF_ISSUE, "
        "Ven_Item_Pay_Unit, VenUnitChgeRate, Ven_LOT_NUM, LOT_NUM1, Ven_Item_PRICE_Notax, Ven_Item_PRICE, PRICE1, PRICE1_tax, "
        "FULL_LEAD_TIME, START_AUTO_LOT_NUMBER, CREATED_BY) "
        "SELECT f.ITEM_ID * 3 + f.k, f.VENDOR_ID, f.ITEM_ID, f.CODE, f.NAME, f.SPECIFICATION, f.UNIT_OF_ISSUE, f.UNIT_OF_ISSUE, 1, "
        "10, 10, 1 + (f.ITEM_ID * 13 + f.k) %% 90, 1.13 * (1 + (f.ITEM_ID * 13 + f.k) %% 90), "
        "1 + (f.ITEM_ID * 13 + f.k) %% 90, 1.13 * (1 + (f.ITEM_ID * 13 + f.k) %% 90), 5 + f.k, 1, 'bench' FROM %1 f"))
                                        .arg(ItemVendors(vendors)),
                               {3});
    // The shares of an item's regular vendors add up to 100 for each shape.
    made.quotas = conn.exec(k + Pct(QStringLiteral(
        "INSERT INTO inv_items_allot (ITEM_ID, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, ALLOT_proportion) "
        "SELECT f.ITEM_ID, f.VENDOR_ID, d.CODE, d.name, CASE f.shape WHEN 0 THEN 100 WHEN 1 THEN "
        "CASE f.k WHEN 0 THEN 60 ELSE 40 END ELSE CASE f.k WHEN 0 THEN 50 WHEN 1 THEN 30 ELSE 20 END END "
        "FROM %1 f JOIN VENDOR_Detail d ON d.id = f.VENDOR_ID"))
                                     .arg(ItemVendors(vendors)),
                            {3});
    // Every tenth item also names vendor (ID * 11) % vendors + 1, which has no price row for it.
    made.quotas += conn.exec(QStringLiteral(
        "INSERT INTO inv_items_allot (ITEM_ID, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, ALLOT_proportion) "
        "SELECT i.ID, d.id, d.CODE, d.name, 10 FROM inv_items i JOIN VENDOR_Detail d ON d.id = (i.ID * 11) % ? + 1 "
        "WHERE i.ITEM_SOURCE_TYPE IN ('PO', 'SC') AND i.ID % 10 = 0 AND NOT EXISTS (SELECT 1 FROM VENDOR_items v "
        "WHERE v.INV_ITEM_ID = i.ID AND v.VENDOR_ID = d.id)"),
                             {vendors});
    // Counts a quota once, whether its vendor has no price row for the item or ended by the fixed
    // date 2026-01-01. With 400 vendors item 10 is priced at vendors 71 and 202, so its extra
    // quota at vendor 111 counts.
    made.staleQuotas = conn.scalar(QStringLiteral(
        "SELECT COUNT(*) FROM inv_items_allot a WHERE NOT EXISTS (SELECT 1 FROM VENDOR_items v JOIN VENDOR_Detail d "
        "ON d.id = v.VENDOR_ID WHERE v.INV_ITEM_ID = a.ITEM_ID AND v.VENDOR_ID = a.VENDOR_ID "
        "AND d.END_DATE > ?)"), {QDateTime(QDate(2026, 1, 1), QTime(0, 0))}).toInt();
    tx.commit();
    return made;
}

} // namespace tarn::bench
