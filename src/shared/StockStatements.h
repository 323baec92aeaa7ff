// Helpers of the stock services (TdmUpdata_Stock.cpp, TdmUpdata_Lots.cpp).
#pragma once
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/StockLotCandidates.h"
#include <functional>

namespace tarn::stock {

// Runs `work` in a savepoint of the caller's transaction (a transaction of its own when there
// is none): kept when it returns true, undone when it returns false. A statement that fails
// undoes the savepoint and its error goes on to the caller: a lock timeout is an error, not a
// refusal. True when kept.
inline bool Atomically(db::Connection& conn, const std::function<bool()>& work)
{
    db::Savepoint sp(conn);
    try {
        if (work()) {
            sp.release();
            return true;
        }
    } catch (const db::DbError&) {
        sp.rollback();
        throw;
    }
    sp.rollback();
    return false;
}

// As Atomically, but a failed statement answers false as well, for the operations whose
// result reports a failed statement (-1) rather than a refusal. A question asked inside is no
// failed statement: it refuses the caller's whole work (as TryStatement lets it pass).
inline bool Attempted(db::Connection& conn, const std::function<bool()>& work)
{
    try {
        return Atomically(conn, work);
    } catch (const db::AskedInTransaction&) {
        throw;
    } catch (const db::DbError&) {
        return false;
    }
}

// One statement that must change exactly one row, in a savepoint: 0, or -1 (nothing written)
// when it changed none or failed.
inline int ChangeOneRow(db::Connection& conn, const QString& sql, const QVariantList& values)
{
    return Attempted(conn, [&] { return conn.exec(sql, values) == 1; }) ? 0 : -1;
}

// A guarded change of one location row: 0, or -1 (nothing written) when the guard refused
// it; a failed statement is an error of its own.
inline int GuardedChange(db::Connection& conn, const QString& sql, const QVariantList& values)
{
    return Atomically(conn, [&] { return conn.exec(sql, values) == 1; }) ? 0 : -1;
}

// Stored quantities are rounded to the finest quantity decimals the system keeps (receivable
// quantities go to 6), so that sums of postings carry no binary noise (1998.3999...).
inline constexpr int QtyDecimals = 6;
inline QString RoundedQty(const QString& expression)
{
    return QStringLiteral("ROUND(CAST(%1 AS NUMERIC), %2)").arg(expression).arg(QtyDecimals);
}

// A location left below this quantity counts as empty: its stock-in lots are closed.
inline constexpr double EmptyLocation = 0.00001;

// What a location's own stock says about who holds it. A posting treats stock of another item
// as that item's; the repair that gives a location to the item its open lots name corrects
// the item of that stock, so only incoming goods and open lots of another item hold it then.
enum class OnHand { Holds, Corrected };

// A location row (`table`, the table or its alias) that may take an item (values: the item's
// ID twice): it holds no other item, neither as stock (unless `onHand` is Corrected) or
// incoming quantity nor as an open lot of a posted stock-in.
// `item` is the item's expression (a bound value by default).
inline QString FreeFor(const QString& table, const QString& item = QStringLiteral("?"), OnHand onHand = OnHand::Holds)
{
    const QString empty = onHand == OnHand::Holds
                              ? QStringLiteral("COALESCE(%1.current_Number, 0) < 0.00001 AND ").arg(table)
                              : QString();
    return QStringLiteral("(COALESCE(%1.ITEM_ID, 0) IN (0, %3) OR (%4COALESCE(%1.Source_Input_num, 0) < 0.00001)) AND NOT EXISTS "
                          "(SELECT 1 FROM inv_material_transactions_Detail lot WHERE lot.WAREHOUSE_AREA_LOCATION_CODE = %1.CODE AND "
                          "lot.Qty_LotCanUse > 0 AND lot.ITEM_ID <> %3 AND %2)")
        .arg(table, InPostedStockIn(QStringLiteral("lot.doc_ID")), item, empty);
}

// The item that keeps a location from taking another (FreeFor refused it), as "code name", or
// "#id" for an item missing from the master; empty when none does.
inline QString LocationHolderOf(db::Connection& conn, const QString& location, int itemId, OnHand onHand = OnHand::Holds)
{
    const QString stock = onHand == OnHand::Holds ? QStringLiteral("COALESCE(l.current_Number, 0) >= ? OR ") : QString();
    QVariantList values{location, itemId};
    if (onHand == OnHand::Holds)
        values << EmptyLocation;
    values << EmptyLocation << location << itemId;
    // The item on the location's stock or incoming goods, else the item of an open lot there.
    db::Query q = conn.query(QStringLiteral("SELECT h.ITEM_ID, i.CODE, i.NAME FROM (SELECT l.ITEM_ID FROM inv_warehouse_LOCATION l "
                                            "WHERE l.CODE = ? AND COALESCE(l.ITEM_ID, 0) NOT IN (0, ?) AND "
                                            "(%1COALESCE(l.Source_Input_num, 0) >= ?) "
                                            "UNION ALL SELECT d.ITEM_ID FROM inv_material_transactions_Detail d WHERE "
                                            "d.WAREHOUSE_AREA_LOCATION_CODE = ? AND d.Qty_LotCanUse > 0 AND d.ITEM_ID <> ? AND ")
                                 .arg(stock)
                                 + InPostedStockIn(QStringLiteral("d.doc_ID"))
                                 + QStringLiteral(") h LEFT JOIN inv_items i ON i.ID = h.ITEM_ID"),
                             values);
    if (!q.next())
        return {};
    if (q.value(1).isNull())
        return QStringLiteral("#") + q.value(0).toString();
    return q.value(1).toString().trimmed() + QLatin1Char(' ') + q.value(2).toString().trimmed();
}

// Puts `quantity` of an item on a location (the statement of TdmUpdata::PutItemOnLocation):
// exactly one row changed, or none when the location is missing, would fall below 0 or holds
// another item.
inline QString PutOnLocationSql()
{
    return QStringLiteral("UPDATE inv_warehouse_LOCATION SET ITEM_ID = ?, current_Number = %1, DegreeQty = %2, "
                          "UNIT_OF_ITEM = ? WHERE CODE = ? AND COALESCE(current_Number, 0) + ? >= 0 AND ")
               .arg(RoundedQty(QStringLiteral("COALESCE(current_Number, 0) + ?")),
                    RoundedQty(QStringLiteral("COALESCE(DegreeQty, 0) + CAST(? AS DOUBLE PRECISION) * ?")))
           + FreeFor(QStringLiteral("inv_warehouse_LOCATION"));
}
inline QVariantList PutOnLocationValues(const QString& location, int itemId, const QString& itemClass, const QString& unit,
                                        double quantity)
{
    const int degree = itemClass == QLatin1String("1") ? 0 : 1;
    return {itemId, quantity, quantity, degree, unit, location, quantity, itemId, itemId};
}

// Reserves incoming `quantity` (awaiting inspection) on a location, as TdmUpdata::ReserveLocationIn.
inline QString ReserveOnLocationSql()
{
    return QStringLiteral("UPDATE inv_warehouse_LOCATION SET ITEM_ID = ?, Source_Input_num = %1, Source_doc_lineID = ?, "
                          "SOURCE_TYPE = ?, UNIT_OF_ITEM = ? WHERE CODE = ? AND COALESCE(Source_Input_num, 0) + ? >= 0 AND ")
               .arg(RoundedQty(QStringLiteral("COALESCE(Source_Input_num, 0) + ?")))
           + FreeFor(QStringLiteral("inv_warehouse_LOCATION"));
}
inline QVariantList ReserveOnLocationValues(const QString& location, int itemId, int sourceLineId, double quantity,
                                            const QString& unit, const QString& sourceType)
{
    return {itemId, quantity, sourceLineId, sourceType, unit, location, quantity, itemId, itemId};
}

// Takes `quantity` of a class from a location (the statement of TdmUpdata::TakeFromLocation),
// answering the quantity left; no row when the location is missing or holds less. A class
// other than "1" lowers DegreeQty too, kept between 0 and the new on-hand.
inline QString TakeFromLocationSql(const QString& itemClass)
{
    const QString degree = itemClass == QLatin1String("1")
                               ? QStringLiteral("DegreeQty")
                               : QStringLiteral("CASE WHEN COALESCE(DegreeQty, 0) - ? <= 0 THEN 0 "
                                                "WHEN COALESCE(DegreeQty, 0) - ? > current_Number - ? THEN %1 ELSE %2 END")
                                     .arg(RoundedQty(QStringLiteral("current_Number - ?")),
                                          RoundedQty(QStringLiteral("COALESCE(DegreeQty, 0) - ?")));
    return QStringLiteral("UPDATE inv_warehouse_LOCATION SET DegreeQty = %1, current_Number = %2 WHERE CODE = ? AND "
                          "current_Number - ? >= 0 RETURNING current_Number")
        .arg(degree, RoundedQty(QStringLiteral("current_Number - ?")));
}
inline QVariantList TakeFromLocationValues(const QString& location, const QString& itemClass, double quantity)
{
    QVariantList values;
    if (itemClass != QLatin1String("1"))
        values = {quantity, quantity, quantity, quantity, quantity};
    values << quantity << location << quantity;
    return values;
}
inline QString CloseLotsOfLocationSql()
{
    return QStringLiteral("UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = 0 WHERE WAREHOUSE_AREA_LOCATION_CODE = ? "
                          "AND Qty_LotCanUse <> 0 AND EXISTS (SELECT 1 FROM inv_material_transactions_main m WHERE "
                          "m.id = inv_material_transactions_Detail.doc_ID AND m.Transaction_type = 'I')");
}
// Lowers a lot's open rest by up to the quantity (never below 0).
inline QString ConsumeLotSql()
{
    return QStringLiteral("UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = CASE WHEN Qty_LotCanUse - ? < 0 THEN 0 "
                          "ELSE %1 END WHERE id = ?")
        .arg(RoundedQty(QStringLiteral("Qty_LotCanUse - ?")));
}

// The counts of rows that may change join the VALUES list first (CROSS JOIN keeps SQLite from
// scanning every location to probe the list).
// Puts a stock-in document on its locations in one statement, all or nothing: one VALUES row
// per location (code, item, put quantity, first put line's quantity, degraded quantity, any put
// 0/1, incoming quantity, first incoming line's quantity, any incoming 0/1, last incoming
// line, incoming kind, unit), then the number of rows as the last value. Each row is changed
// as PutOnLocationSql and ReserveOnLocationSql change it line by line; when any location
// refuses, none is changed. The locations are checked once, by the count: it equals the
// number of rows only when each row's location (codes are unique) takes its row. The count
// is read once, before any row lock is waited for: the caller locks the rows first.
inline const QStringList PutOnLocationsColumns = {
    QStringLiteral("VARCHAR(20)"), QStringLiteral("INTEGER"),          QStringLiteral("DOUBLE PRECISION"),
    QStringLiteral("DOUBLE PRECISION"), QStringLiteral("DOUBLE PRECISION"), QStringLiteral("INTEGER"),
    QStringLiteral("DOUBLE PRECISION"), QStringLiteral("DOUBLE PRECISION"), QStringLiteral("INTEGER"),
    QStringLiteral("INTEGER"),          QStringLiteral("VARCHAR(20)"),      QStringLiteral("VARCHAR(25)")};
inline QString PutOnLocationsSql(qsizetype locations)
{
    const auto fits = [](const QString& l, const QString& v) -> QString {
        return QStringLiteral("COALESCE(%1.current_Number, 0) + %2.pq1 >= 0 AND COALESCE(%1.Source_Input_num, 0) + %2.rq1 >= 0 "
                              "AND ")
                   .arg(l, v)
               + FreeFor(l, v + QStringLiteral(".item"));
    };
    return QStringLiteral("WITH v(code, item, pq, pq1, dq, np, rq, rq1, nr, src, kind, unit) AS (VALUES %1) "
                          "UPDATE inv_warehouse_LOCATION SET ITEM_ID = v.item, "
                          "current_Number = CASE WHEN v.np = 1 THEN %2 ELSE current_Number END, "
                          "DegreeQty = CASE WHEN v.np = 1 THEN %3 ELSE DegreeQty END, "
                          "Source_Input_num = CASE WHEN v.nr = 1 THEN %4 ELSE Source_Input_num END, "
                          "Source_doc_lineID = CASE WHEN v.nr = 1 THEN v.src ELSE Source_doc_lineID END, "
                          "SOURCE_TYPE = CASE WHEN v.nr = 1 THEN v.kind ELSE SOURCE_TYPE END, UNIT_OF_ITEM = v.unit "
                          "FROM v WHERE inv_warehouse_LOCATION.CODE = v.code AND (SELECT COUNT(*) FROM v w CROSS JOIN "
                          "inv_warehouse_LOCATION g WHERE g.CODE = w.code AND %5) = ?")
        .arg(db::TypedValues(PutOnLocationsColumns, locations), RoundedQty(QStringLiteral("COALESCE(current_Number, 0) + v.pq")),
             RoundedQty(QStringLiteral("COALESCE(DegreeQty, 0) + v.dq")),
             RoundedQty(QStringLiteral("COALESCE(Source_Input_num, 0) + v.rq")), fits(QStringLiteral("g"), QStringLiteral("w")));
}

// Takes a stock-out document from its locations in one statement, all or nothing: one VALUES
// row per location (code, quantity, the part of it of a class other than "1", and the largest
// quantity taken before such a line plus the degraded quantity from it on), then the number
// of rows. DegreeQty ends as the lines' CASE of TakeFromLocationSql, one after the other, would
// leave it. Answers each location's code and quantity left; no row when any holds too little.
inline QString TakeFromLocationsSql(qsizetype locations)
{
    return QStringLiteral("WITH v(code, q, dq, m) AS (VALUES %1) UPDATE inv_warehouse_LOCATION SET DegreeQty = CASE WHEN "
                          "v.dq > 0 THEN CASE WHEN COALESCE(DegreeQty, 0) - v.dq <= 0 THEN 0 WHEN COALESCE(DegreeQty, 0) - v.dq "
                          "> current_Number - v.m THEN %2 ELSE %3 END ELSE DegreeQty END, current_Number = %4 FROM v WHERE "
                          "inv_warehouse_LOCATION.CODE = v.code AND current_Number - v.q >= 0 AND (SELECT COUNT(*) FROM v w "
                          "CROSS JOIN inv_warehouse_LOCATION g WHERE g.CODE = w.code AND g.current_Number - w.q >= 0) = ? "
                          "RETURNING inv_warehouse_LOCATION.CODE, inv_warehouse_LOCATION.current_Number")
        .arg(db::TypedValues({QStringLiteral("VARCHAR(20)"), QStringLiteral("DOUBLE PRECISION"), QStringLiteral("DOUBLE PRECISION"),
                          QStringLiteral("DOUBLE PRECISION")},
                         locations),
             RoundedQty(QStringLiteral("current_Number - v.m")), RoundedQty(QStringLiteral("COALESCE(DegreeQty, 0) - v.dq")),
             RoundedQty(QStringLiteral("current_Number - v.q")));
}

// Lowers the open rests of lots (VALUES rows: id, quantity) as ConsumeLotSql does, in one statement.
inline QString ConsumeLotsSql(qsizetype lots)
{
    return QStringLiteral("WITH v(id, q) AS (VALUES %1) UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = CASE WHEN "
                          "Qty_LotCanUse - v.q < 0 THEN 0 ELSE %2 END FROM v WHERE inv_material_transactions_Detail.id = v.id")
        .arg(db::TypedValues({QStringLiteral("INTEGER"), QStringLiteral("DOUBLE PRECISION")}, lots),
             RoundedQty(QStringLiteral("Qty_LotCanUse - v.q")));
}

// Closes the stock-in lots of `locations` locations, as CloseLotsOfLocationSql for one.
inline QString CloseLotsOfLocationsSql(qsizetype locations)
{
    return QString(CloseLotsOfLocationSql())
        .replace(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE = ?"),
                 QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE IN (%1)")
                     .arg(QStringList(locations, QStringLiteral("?")).join(QLatin1Char(','))));
}

// The stock-in documents, as a condition on a line's doc_ID column.
inline QString IsStockIn(const QString& docColumn)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM inv_material_transactions_main m WHERE m.id = %1 "
                          "AND m.Transaction_type = 'I')")
        .arg(docColumn);
}

// Stock documents of an order of one kind ('?' = header, transaction type, operate type).
inline QString StockDocsOfOrder()
{
    return QStringLiteral("SELECT ID, INV_DOC_CODE, DOC_CREATED_DATE, OPERATE_DOC_CODE, OPERATE_TYPE, VENDOR_CODE, vendor_name, "
                          "COMMENT FROM inv_material_transactions_main WHERE SOURCE_HEADER_ID = ? AND Transaction_type = ? "
                          "AND OPERATE_TYPE = ?");
}

// The lines of a stock document ('?' = the document).
inline QString LinesOfStockDoc()
{
    return QStringLiteral("SELECT ID, ITEM_ID, ITEM_CODE, ITEM_NAME, Trans_QUANTITY, QTY_ACCEPT, UNIT_OF_ISSUE, Price_of_Unit, "
                          "WAREHOUSE_AREA_LOCATION_CODE, locLotCode, SOURCE_LINE_ID, COMMENT "
                          "FROM inv_material_transactions_Detail WHERE doc_ID = ?");
}

} // namespace tarn::stock
