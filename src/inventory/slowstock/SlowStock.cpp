/*
 * Reads stock on hand, and the part of it beyond need, with SQL assembled from shared pieces.
 * Stock comes from two sources: locations marked INV_CHECK are read directly, the others through
 * their receipt lots, and the two FROM clauses exclude each other so that no location is counted
 * from both. StockRows joins them row by row for AllStock, Detail and StockSelect, while Summary
 * reduces them to locations and adds up money. Placeholders are positional, so values must be
 * appended in the order in which their question marks appear in the finished text.
 */
#include "inventory/slowstock/SlowStock.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "shared/TdmUpdata.h"

namespace tarn::inventory {

namespace {

// "The text occurs in the code (or name)", case-insensitive, the text bound; empty when no
// text was typed.
QString SlowSearchCondition(const db::Dialect& d, const QString& search, SlowStock::SearchIn in, const QString& code,
                            const QString& name, QVariantList& values)
{
    const QString text = search.trimmed();
    if (text.isEmpty())
        return {};
    // The value is appended in the same call that returns its question mark. A caller must
    // therefore place the returned text after the placeholders whose values are already in the
    // list, and must not call this without using the result.
    values << text.toLower();
    const QString column = in == SlowStock::SearchIn::Code ? code : name;
    return QStringLiteral(" AND %1 > 0").arg(d.textPosition(QStringLiteral("LOWER(%1)").arg(column), QStringLiteral("?")));
}

// The cast is there because some databases accept a number of places only for exact numerics, not
// for floating point. The expression goes into the SQL as it stands, so it has to be a fragment
// written in code, never typed text, and must hold no % markers, which the second arg would fill.
QString SlowRound(const QString& expr, int places)
{
    return QStringLiteral("ROUND(CAST(%1 AS NUMERIC), %2)").arg(expr).arg(places);
}

// A counted location has no receipt lot to read here, so its whole current quantity stands for the
// stock.
const QString SlowCountedFrom = QStringLiteral(
    " FROM inv_warehouse_LOCATION l JOIN inv_items i ON i.ID = l.ITEM_ID "
    "WHERE l.current_Number > 0 AND l.SOURCE_TYPE = 'INV_CHECK'");

// A lot takes part while some of it is still usable, its document is of type 'I', and its location
// exists for the same item. The IS NULL test is needed because NULL <> 'INV_CHECK' is not true in
// SQL, and locations without a source type would otherwise vanish.
const QString SlowLotsFrom = QStringLiteral(
    " FROM inv_material_transactions_Detail d "
    "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID AND m.Transaction_type = 'I' "
    "JOIN inv_warehouse_LOCATION l ON l.CODE = d.WAREHOUSE_AREA_LOCATION_CODE AND l.ITEM_ID = d.ITEM_ID "
    "JOIN inv_items i ON i.ID = d.ITEM_ID "
    "WHERE d.Qty_LotCanUse > 0 AND (l.SOURCE_TYPE IS NULL OR l.SOURCE_TYPE <> 'INV_CHECK')");

} // namespace

// Both halves must list their columns in the same order, since UNION ALL matches them by position
// and takes the names from the first half. A column added to one has to be added at the same place
// in the other.
QString SlowStock::StockRows(const QString& search, SearchIn in, bool slowLotsOnly, QVariantList& values) const
{
    const db::Dialect& d = dm_.Data_01().dialect();
    // Columns that need a receipt (date, age, lot code) are NULL here, and the location's quantity
    // also serves as the usable one. ROW_KEY is the negated location ID, so that location 7 (-7)
    // and lot 7 (7) stay distinct in the joined result.
    const QString counted =
        QStringLiteral("SELECT %1 AS MrpAffirmQty, i.CODE AS ITEM_CODE, i.NAME AS ITEM_name, i.UNIT_OF_ISSUE, "
                       "i.MRP_MIN_STOCK_NUM, %2 AS current_Number, %2 AS Qty_LotCanUse, NULL AS CREATION_DATE, "
                       "NULL AS ITEM_BaoZhiQi, NULL AS befDays, l.CODE AS locCode, i.ABC_CODE, l.SOURCE_TYPE AS OPERATE_TYPE, "
                       "%3 AS Price_of_Unit, %4 AS Moneyall, l.refValue11, l.refValue12, l.refValue21, l.refValue22, "
                       "l.refValue31, l.refValue32, NULL AS DateCanbeUsedTo, NULL AS locLotCode, i.ID AS id, l.DegreeQty, "
                       "-l.ID AS ROW_KEY")
            .arg(SlowRound(QStringLiteral("l.MrpAffirmQty"), 4), SlowRound(QStringLiteral("l.current_Number"), 4),
                 SlowRound(QStringLiteral("i.INV_PRICE_UNIT"), 4), SlowRound(QStringLiteral("l.current_Number * i.INV_PRICE_UNIT"), 2))
        + SlowCountedFrom;
    QVariantList countedValues;
    const QString countedWhere =
        SlowSearchCondition(d, search, in, QStringLiteral("i.CODE"), QStringLiteral("i.NAME"), countedValues);
    // The age counts calendar days from the receipt to the session's server time.
    QVariantList lotValues{dm_.SessionNow()};
    // Value is the lot's usable quantity at the lot's own price, not the item's: 10 left at 2.5
    // gives 25.00. The slow test, by contrast, looks at the whole location. With 100 there, 60 in
    // MrpAffirmQty and a minimum of 20, 100 > 80 holds, and even a lot of 5 is listed. That test
    // narrows this half alone; counted locations are returned either way.
    const QString lots =
        QStringLiteral("SELECT %1 AS MrpAffirmQty, i.CODE, i.NAME, i.UNIT_OF_ISSUE, i.MRP_MIN_STOCK_NUM, %2, %3, "
                       "d.CREATION_DATE, i.ITEM_BaoZhiQi, %4, l.CODE, i.ABC_CODE, m.OPERATE_TYPE, %5, %6, d.refValue11, "
                       "d.refValue12, d.refValue21, d.refValue22, d.refValue31, d.refValue32, d.DateCanbeUsedTo, d.locLotCode, "
                       "i.ID, l.DegreeQty, d.id")
            .arg(SlowRound(QStringLiteral("l.MrpAffirmQty"), 4), SlowRound(QStringLiteral("l.current_Number"), 4),
                 SlowRound(QStringLiteral("d.Qty_LotCanUse"), 4), d.diffDays(QStringLiteral("d.CREATION_DATE"), QStringLiteral("?")),
                 SlowRound(QStringLiteral("d.Price_Of_Unit_INV_Notax"), 4),
                 SlowRound(QStringLiteral("d.Qty_LotCanUse * d.Price_Of_Unit_INV_Notax"), 2))
        + SlowLotsFrom
        + (slowLotsOnly ? QStringLiteral(" AND l.current_Number > (l.MrpAffirmQty + i.MRP_MIN_STOCK_NUM)") : QString())
        + SlowSearchCondition(d, search, in, QStringLiteral("i.CODE"), QStringLiteral("i.NAME"), lotValues);
    // Follows the text: the counted half's search, then the time for the age, then the lot half's
    // search. Searching "ab" gives "ab", time, "ab"; without a search the time is the sole value.
    values << countedValues << lotValues;
    // The outer SELECT lets callers add an ORDER BY on the result's column names after the union.
    return QStringLiteral("SELECT * FROM (") + counted + countedWhere + QStringLiteral(" UNION ALL ") + lots
        + QStringLiteral(") s");
}

// Hands out the statement unsorted and unexecuted; whoever runs it must bind the values appended
// here, in that order.
QString SlowStock::StockSelect(const QString& search, SearchIn in, bool slowLotsOnly, QVariantList& values) const
{
    return StockRows(search, in, slowLotsOnly, values);
}

db::DataSet SlowStock::AllStock(const QString& search, SearchIn in)
{
    QVariantList values;
    const QString sql = StockRows(search, in, false, values) + QStringLiteral(" ORDER BY ITEM_CODE, locCode, locLotCode");
    db::DataSet rows;
    rows.load(dm_.Data_01(), sql, values);
    return rows;
}

// Differs from AllStock in the slow test on the lots; the columns and the order are the same.
db::DataSet SlowStock::Detail(const QString& search, SearchIn in)
{
    QVariantList values;
    const QString sql = StockRows(search, in, true, values) + QStringLiteral(" ORDER BY ITEM_CODE, locCode, locLotCode");
    db::DataSet rows;
    rows.load(dm_.Data_01(), sql, values);
    return rows;
}

// Each row is a location holding more than its need. With 100 in stock, 30 in MrpAffirmQty, a
// minimum of 20 and a price of 2, MoreQty is 50, Moneyall 200, NotndMoy 100 and safeMny 40. The
// two money pointers are optional.
db::DataSet SlowStock::Summary(const QString& search, SearchIn in, double* slowMoney, double* safeMoney)
{
    const db::Dialect& d = dm_.Data_01().dialect();
    // One row per location that holds stock of either source (several lots count it once).
    const QString columns = QStringLiteral(
        "SELECT DISTINCT COALESCE(l.MrpAffirmQty, 0) AS MrpAffirmQty, i.CODE AS ITEM_CODE, i.NAME AS ITEM_name, "
        "i.UNIT_OF_ISSUE, COALESCE(i.MRP_MIN_STOCK_NUM, 0) AS MRP_MIN_STOCK_NUM, l.CODE AS locCode, l.current_Number, "
        "%1 AS INV_PRICE_UNIT, l.DegreeQty, i.ID AS id")
                                .arg(SlowRound(QStringLiteral("COALESCE(i.INV_PRICE_UNIT, 0)"), 4));
    QVariantList values;
    // Both halves append their own search value, so these two statements must stay in the order in
    // which the union joins them.
    const QString countedPart =
        columns + SlowCountedFrom + SlowSearchCondition(d, search, in, QStringLiteral("i.CODE"), QStringLiteral("i.NAME"), values);
    const QString lotPart =
        columns + SlowLotsFrom + SlowSearchCondition(d, search, in, QStringLiteral("i.CODE"), QStringLiteral("i.NAME"), values);
    const QString slow = QStringLiteral("(current_Number - MrpAffirmQty - MRP_MIN_STOCK_NUM)");
    const QString from = QStringLiteral(" FROM (") + countedPart + QStringLiteral(" UNION ") + lotPart
        + QStringLiteral(") s WHERE current_Number > MrpAffirmQty + MRP_MIN_STOCK_NUM");
    db::DataSet rows;
    rows.load(dm_.Data_01(),
              QStringLiteral("SELECT ITEM_CODE, ITEM_name, UNIT_OF_ISSUE, locCode, current_Number, MrpAffirmQty, "
                             "INV_PRICE_UNIT, MRP_MIN_STOCK_NUM, DegreeQty, MIN(id) AS id, %1 AS MoreQty, %2 AS Moneyall, "
                             "%3 AS NotndMoy, %4 AS safeMny")
                      .arg(slow, SlowRound(QStringLiteral("SUM(INV_PRICE_UNIT * current_Number)"), 2),
                           SlowRound(QStringLiteral("SUM(%1 * INV_PRICE_UNIT)").arg(slow), 2),
                           SlowRound(QStringLiteral("SUM(INV_PRICE_UNIT * MRP_MIN_STOCK_NUM)"), 2))
                  + from
                  + QStringLiteral(" GROUP BY ITEM_CODE, ITEM_name, UNIT_OF_ISSUE, locCode, current_Number, MrpAffirmQty, "
                                   "INV_PRICE_UNIT, MRP_MIN_STOCK_NUM, DegreeQty ORDER BY ITEM_CODE, locCode"),
              values);
    // Runs a second query over the same FROM text and values, so the totals cover exactly the slow
    // locations, safeMoney included. Rounding happens once on the whole sum: two rows of 1.004
    // show 1.00 each, yet total 2.01.
    if (slowMoney || safeMoney) {
        db::DataSet totals;
        totals.load(dm_.Data_01(),
                    QStringLiteral("SELECT %1 AS mnyall, %2 AS safeAll")
                            .arg(SlowRound(QStringLiteral("COALESCE(SUM(%1 * INV_PRICE_UNIT), 0)").arg(slow), 2),
                                 SlowRound(QStringLiteral("COALESCE(SUM(INV_PRICE_UNIT * MRP_MIN_STOCK_NUM), 0)"), 2))
                        + from,
                    values);
        if (slowMoney)
            *slowMoney = totals.rowCount() ? totals.value(0, 0).toDouble() : 0;
        if (safeMoney)
            *safeMoney = totals.rowCount() ? totals.value(0, 1).toDouble() : 0;
    }
    return rows;
}

// Lists lots still usable whose sales order header is in state '8' or '9'. The inner joins drop
// lots without an order line, and items whose source type is neither WIP nor SC.
db::DataSet SlowStock::ClosedOrderStock(const QString& search, SearchIn in)
{
    const db::Dialect& d = dm_.Data_01().dialect();
    // The time comes first because the age in the select list precedes the search condition.
    QVariantList values{dm_.SessionNow()};
    const QString sql =
        QStringLiteral("SELECT d.ITEM_CODE, d.ITEM_name, d.UNIT_OF_ISSUE, d.Qty_LotCanUse, d.CREATION_DATE, i.ITEM_BaoZhiQi, "
                       "%1 AS befDays, d.WAREHOUSE_AREA_LOCATION_CODE AS locCode, i.ABC_CODE, d.Price_of_Unit, "
                       "%2 AS Moneyall, d.DateCanbeUsedTo, d.locLotCode, i.ID AS id, d.SoLineID AS soLineID "
                       "FROM inv_material_transactions_Detail d "
                       "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID AND m.Transaction_type = 'I' "
                       "JOIN inv_items i ON i.ID = d.ITEM_ID AND i.ITEM_SOURCE_TYPE IN ('WIP', 'SC') "
                       "JOIN OM_So_Lines sl ON sl.id = d.SoLineID "
                       "JOIN OM_So_Headers sh ON sh.ID = sl.HEADER_ID AND sh.CURRENT_STATE IN ('8', '9') "
                       "WHERE d.Qty_LotCanUse > 0")
            .arg(d.diffDays(QStringLiteral("d.CREATION_DATE"), QStringLiteral("?")),
                 QStringLiteral("d.Qty_LotCanUse * d.Price_of_Unit"))
        + SlowSearchCondition(d, search, in, QStringLiteral("d.ITEM_CODE"), QStringLiteral("d.ITEM_NAME"), values)
        + QStringLiteral(" ORDER BY d.ITEM_CODE, d.WAREHOUSE_AREA_LOCATION_CODE, d.locLotCode");
    db::DataSet rows;
    rows.load(dm_.Data_01(), sql, values);
    return rows;
}

// Searches from the replacement's side: the order lines where this item was put in, with the item
// it stood in for. The LEFT JOIN keeps a change whose replaced item is not found, with its code
// and name NULL.
db::DataSet SlowStock::Substitutions(int itemId)
{
    db::DataSet rows;
    rows.load(dm_.Data_01(),
              QStringLiteral("SELECT s.INV_ITEM_CODE, s.INV_ITEM_NAME, s.ORDER_QUANTITY, r.CODE AS SUB_ITEM_CODE, "
                             "r.NAME AS SUB_ITEM_NAME, c.Need_QUANTITY, c.NdChgeToNum "
                             "FROM OM_So_Lines_Item_Changes c JOIN OM_So_Lines s ON s.id = c.SOLINEID "
                             "LEFT JOIN inv_items r ON r.ID = c.SUB_ITEM_ID WHERE c.New_Item_id = ? "
                             "ORDER BY s.INV_ITEM_CODE, s.id"),
              {itemId});
    return rows;
}

// Starts from one order line instead and reads inv_items three times, for the parent, the replaced
// and the new item. Each may be missing without losing the change row.
db::DataSet SlowStock::OrderRequirements(int soLineId)
{
    db::DataSet rows;
    rows.load(dm_.Data_01(),
              QStringLiteral("SELECT p.CODE AS PARENT_CODE, p.NAME AS PARENT_NAME, r.CODE AS SUB_ITEM_CODE, r.NAME AS SUB_ITEM_NAME, "
                             "c.Need_QUANTITY, n.CODE AS NEW_ITEM_CODE, n.NAME AS NEW_ITEM_NAME, c.NdChgeToNum, c.TechComment "
                             "FROM OM_So_Lines_Item_Changes c LEFT JOIN inv_items p ON p.ID = c.BomParentid "
                             "LEFT JOIN inv_items r ON r.ID = c.SUB_ITEM_ID LEFT JOIN inv_items n ON n.ID = c.New_Item_id "
                             "WHERE c.SOLINEID = ? ORDER BY p.CODE, r.CODE"),
              {soLineId});
    return rows;
}

// A NULL age, as StockRows gives for counted locations, never counts as past. A shelf life that is
// NULL, zero or negative falls back to 60 days, and the limit day itself counts: age 60 without a
// shelf life is past, 59 is not, and with a shelf life of 90 it takes 90 days.
bool SlowStock::PastShelfLife(const QVariant& ageDays, const QVariant& shelfLifeDays)
{
    if (ageDays.isNull())
        return false;
    const double shelf = shelfLifeDays.toDouble();
    return ageDays.toDouble() >= (shelf > 0 ? shelf : 60.0);
}

} // namespace tarn::inventory
