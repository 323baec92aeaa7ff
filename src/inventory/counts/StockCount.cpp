/*
 * Keeps location counts in two tables, a header in inv_CheckMain and its lot lines in
 * inv_CheckDetail_new. NewSheet fills both from the open stock-in lots; Lines hands the rows out
 * as a data set, which SetLineItem and SaveLines write back by id. Has_Change_Other on the header
 * decides whether DeleteSheet may remove a sheet, while the clean-up at closing reads the flag of
 * the same name on the lines. ClearedOnClose and CloseCleanup share one condition, so the forecast
 * for a sheet and the deletion agree. NewSheet turns a DbError into a message and 0; the other
 * methods have no handler and leave errors to their caller.
 */
#include "inventory/counts/StockCount.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/KeyBlockReservation.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::inventory {

namespace {

// The open lots of the counted locations: stock-in lines with an open rest on a location of
// the warehouse (and area, when given) that holds something. Binds warehouse, 1 for the whole
// warehouse (else 0), area.
QString CountedLotsFrom()
{
    // The text starts at FROM so that the COUNT and the INSERT of NewSheet put their own select
    // list before the same joins; a change here affects both. A location with a negative quantity
    // passes as well as a positive one, and the LEFT JOIN keeps a lot whose item row is missing.
    return QStringLiteral(
        "FROM inv_material_transactions_Detail d "
        "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID AND m.Transaction_type = 'I' "
        "JOIN inv_warehouse_LOCATION l ON l.CODE = d.WAREHOUSE_AREA_LOCATION_CODE AND COALESCE(l.current_Number, 0) <> 0 "
        "JOIN inv_warehouse w ON w.ID = l.WH_ID JOIN inv_warehouse_AREA a ON a.ID = l.AREA_ID "
        "LEFT JOIN inv_items i ON i.ID = d.ITEM_ID "
        "WHERE d.Qty_LotCanUse > 0 AND w.CODE = ? AND (? = 1 OR a.CODE = ?)");
}

} // namespace

db::DataSet StockCount::Sheets()
{
    db::DataSet d;
    const TGlobalParams& gp = dm_.GlobalParams();
    // EXISTS rather than a join keeps a sheet from being listed twice when the operator has more
    // than one row for its warehouse.
    if (gp.GetSys711085())
        d.load(dm_.Data_01(),
               QStringLiteral("SELECT s.* FROM inv_CheckMain s WHERE EXISTS (SELECT 1 FROM inv_warehouse w JOIN inv_warehouse_Oper o "
                              "ON o.WH_ID = w.ID WHERE w.CODE = s.WAREHOUSE_CODE AND o.Opid = ?) ORDER BY s.ID DESC"),
               {gp.GetUserID()});
    else
        d.load(dm_.Data_01(), QStringLiteral("SELECT * FROM inv_CheckMain ORDER BY ID DESC"));
    return d;
}

db::DataSet StockCount::Lines(int sheetId)
{
    db::DataSet d;
    // The id comes last so that lines with equal location and lot code keep a fixed order between
    // loads.
    d.load(dm_.Data_01(),
           QStringLiteral("SELECT * FROM inv_CheckDetail_new WHERE MAIN_ID = ? ORDER BY WAREHOUSE_AREA_LOCATION_CODE, locLotCode, id"),
           {sheetId});
    return d;
}

db::DataSet StockCount::Warehouses()
{
    return WarehouseChoicesFor(dm_);
}

db::DataSet StockCount::Areas(const QString& warehouseCode)
{
    return AreaChoicesFor(dm_, warehouseCode);
}

int StockCount::NewSheet(const QString& warehouseCode, const QString& areaCode)
{
    const QString wh = warehouseCode.trimmed();
    const QString area = areaCode.trimmed();
    if (wh.isEmpty()) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG13"));
        return 0;
    }
    // An empty area means the whole warehouse, which the operator must confirm. Declining returns
    // before any key is reserved.
    if (area.isEmpty() && !dm_.Op().confirm(dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG14"))))
        return 0;
    db::Connection& c = dm_.Data_01();
    // Bound in the order CountedLotsFrom expects. Warehouse W1 without area gives {W1, 1, ""},
    // where 1 = 1 makes the area test pass for every area; with area B it gives {W1, 0, B} and
    // only a.CODE = B passes.
    const QVariantList range{wh, area.isEmpty() ? 1 : 0, area};
    try {
        const int lotCount = c.scalar(QStringLiteral("SELECT COUNT(*) ") + CountedLotsFrom(), range).toInt();
        const int sheetId = dm_.GetNextID(QStringLiteral("inv_CheckMain"), QStringLiteral("ID"));
        // The lines' keys as one block, numbered in the lines' order by the INSERT below; lots
        // posted since the count above are not part of the snapshot.
        const int first = lotCount > 0 ? ReserveKeyBlock(c, QStringLiteral("inv_CheckDetail_new"), QStringLiteral("id"), lotCount) : 0;
        // Throwing here takes the same way out as a failed statement: the handler shows the text
        // and returns 0. No header has been written at this point.
        if (sheetId <= 0 || (lotCount > 0 && first <= 0))
            throw db::DbError(QStringLiteral("no key could be reserved for the count sheet"));
        const QDateTime today = dm_.Today();
        const int user = dm_.GlobalParams().GetUserID();
        db::Transaction tx(c);
        c.exec(QStringLiteral("INSERT INTO inv_CheckMain (ID, WAREHOUSE_CODE, AREA_CODE, Check_Date, Has_Change_Other, CREATION_DATE, "
                              "CREATED_BY) VALUES (?, ?, ?, ?, 'N', ?, ?)"),
               {sheetId, wh, area, today, today, user});
        // With first 501 and three lots, ROW_NUMBER gives 501 - 1 + 1 to 501 - 1 + 3, so ids 501
        // to 503; the bound id < 504 cuts a fourth row, which would take a key outside the
        // reserved block. Location_QUANTITY is selected twice, so the counted quantity starts
        // equal to the book quantity and an untouched line shows no difference. Without lots only
        // the header is written.
        if (lotCount > 0)
            c.exec(QStringLiteral("INSERT INTO inv_CheckDetail_new (id, MAIN_ID, WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, "
                                  "WAREHOUSE_AREA_LOCATION_CODE, ITEM_ID, Item_CODE, Item_NAME, SPECIFICATION, UNIT_OF_ITEM, inLineid, "
                                  "locLotCode, Location_QUANTITY, Location_Check_QUANTITY, Has_Change_Other, CREATION_DATE, CREATED_BY) "
                                  "SELECT id, ?, WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, WAREHOUSE_AREA_LOCATION_CODE, ITEM_ID, Item_CODE, "
                                  "Item_NAME, SPECIFICATION, UNIT_OF_ITEM, inLineid, locLotCode, Location_QUANTITY, Location_QUANTITY, "
                                  "'N', ?, ? FROM (SELECT CAST(? AS INTEGER) - 1 + ROW_NUMBER() OVER (ORDER BY l.CODE, d.locLotCode, "
                                  "d.id) AS id, w.CODE AS WAREHOUSE_CODE, a.CODE AS WAREHOUSE_AREA_CODE, l.CODE AS "
                                  "WAREHOUSE_AREA_LOCATION_CODE, d.ITEM_ID, i.CODE AS Item_CODE, i.NAME AS Item_NAME, i.SPECIFICATION, "
                                  "i.UNIT_OF_ISSUE AS UNIT_OF_ITEM, d.id AS inLineid, d.locLotCode, d.Qty_LotCanUse AS Location_QUANTITY ")
                       + CountedLotsFrom() + QStringLiteral(") lots WHERE id < CAST(? AS INTEGER)"),
                   {sheetId, today, user, first, wh, area.isEmpty() ? 1 : 0, area, first + lotCount});
        tx.commit();
        return sheetId;
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message());
        return 0;
    }
}

bool StockCount::IsCorrected(int sheetId)
{
    // The value is trimmed so that a padded 'Y' still counts as corrected.
    return dm_.Data_01()
               .scalar(QStringLiteral("SELECT Has_Change_Other FROM inv_CheckMain WHERE ID = ?"), {sheetId})
               .toString()
               .trimmed()
           == QLatin1String("Y");
}

bool StockCount::DeleteSheet(int sheetId)
{
    db::Connection& c = dm_.Data_01();
    db::Transaction tx(c);
    // Only an open sheet goes, checked by the statement itself.
    if (c.exec(QStringLiteral("DELETE FROM inv_CheckMain WHERE ID = ? AND COALESCE(Has_Change_Other, 'N') = 'N'"), {sheetId}) == 0) {
        // No row deleted means that the sheet is corrected or no longer there. Only the first case
        // gets a message; both return false with the lines untouched.
        tx.rollback();
        if (IsCorrected(sheetId))
            dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG04"));
        return false;
    }
    // Reached only after the header went, so the lines need no check of their own; the commit
    // covers both deletes.
    c.exec(QStringLiteral("DELETE FROM inv_CheckDetail_new WHERE MAIN_ID = ?"), {sheetId});
    tx.commit();
    return true;
}

bool StockCount::SetLineItem(db::DataSet& lines, int row, int itemId)
{
    // A line with a book quantity of 5 is refused without a message, one with 0 or -2 goes on.
    if (CellNum(lines, row, "Location_QUANTITY") > 0)
        return false;
    db::DataSet item;
    item.load(dm_.Data_01(), QStringLiteral("SELECT ID, CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE FROM inv_items WHERE ID = ?"), {itemId});
    if (item.rowCount() == 0 || !dm_.Op().confirm(dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG10"))))
        return false;
    SetCell(lines, row, "ITEM_ID", itemId);
    SetCell(lines, row, "Item_CODE", CellText(item, 0, "CODE"));
    SetCell(lines, row, "Item_NAME", CellText(item, 0, "NAME"));
    if (!CellText(item, 0, "SPECIFICATION").isEmpty())
        SetCell(lines, row, "SPECIFICATION", CellText(item, 0, "SPECIFICATION"));
    SetCell(lines, row, "UNIT_OF_ITEM", CellText(item, 0, "UNIT_OF_ISSUE"));
    // Saves all pending edits of the data set, including counts typed in other rows. The log entry
    // follows, so a save that throws leaves none.
    SaveLines(lines);
    dm_.LogOperation(10004, dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG1")) + CellText(item, 0, "CODE"));
    return true;
}

void StockCount::SaveLines(db::DataSet& lines)
{
    if (!lines.hasChanges())
        return;
    db::Connection& c = dm_.Data_01();
    db::Transaction tx(c);
    lines.applyUpdates(c, QStringLiteral("inv_CheckDetail_new"), {QStringLiteral("id")});
    tx.commit();
    // The change log is merged only after the commit. If the update throws, the edits stay pending
    // and the next save tries them again.
    lines.mergeChangeLog();
}

void StockCount::CorrectStock()
{
    // Writes nothing: the message sends the operator to the exception stock-in and stock-out
    // documents.
    dm_.Op().showMessage(QStringLiteral("盘点结果请使用例外入库、或例外出库进行更新，直接更新已经取消！"));
}

namespace {

// The open lines of sheets older than five days (the server's count of day boundaries), which the
// clean-up of a close deletes.
QString LinesClearedOnClose(const db::Dialect& d)
{
    // The flag is read from the line, the age from the header. A sheet created on day 1 stays
    // through day 6 (difference 5) and is cleared from day 7 (difference 6). A NULL flag counts as
    // open.
    return QStringLiteral("COALESCE(Has_Change_Other, 'N') <> 'Y' AND MAIN_ID IN (SELECT ID FROM inv_CheckMain WHERE %1 > 5)")
        .arg(d.diffDays(QStringLiteral("CREATION_DATE"), d.now()));
}

} // namespace

bool StockCount::ClearedOnClose(int sheetId)
{
    // One matching line is enough for true. A key of 0 or less answers false without a query.
    db::Connection& c = dm_.Data_01();
    return sheetId > 0
           && c.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_CheckDetail_new WHERE MAIN_ID = ? AND ") + LinesClearedOnClose(c.dialect()),
                       {sheetId})
                      .toInt()
                  > 0;
}

void StockCount::CloseCleanup()
{
    db::Connection& c = dm_.Data_01();
    const db::Dialect& d = c.dialect();
    // The statements build on each other: lines go before the headers they leave empty, and stock
    // is zeroed before the count marks are taken off. One transaction keeps a failure from leaving
    // half of this done.
    db::Transaction tx(c);
    c.exec(QStringLiteral("DELETE FROM inv_CheckDetail_new WHERE ") + LinesClearedOnClose(d));
    // Stock of no item is no stock: its degraded part goes with it.
    c.exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = 0, DegreeQty = 0 WHERE COALESCE(current_Number, 0) <> 0 "
                          "AND ((current_Number > 0 AND COALESCE(ITEM_ID, 0) = 0) OR NOT EXISTS (SELECT 1 FROM inv_items i WHERE "
                          "i.ID = inv_warehouse_LOCATION.ITEM_ID))"));
    // Takes any header without lines, whatever its age or flag, so a sheet that NewSheet wrote
    // without lots goes here too.
    c.exec(QStringLiteral("DELETE FROM inv_CheckMain WHERE NOT EXISTS (SELECT 1 FROM inv_CheckDetail_new d WHERE d.MAIN_ID = "
                          "inv_CheckMain.ID)"));
    // Locations set to 0 above lose their mark in the same run. A NULL quantity does not match.
    c.exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET SOURCE_TYPE = NULL WHERE current_Number = 0 AND SOURCE_TYPE = 'INV_CHECK'"));
    tx.commit();
}

} // namespace tarn::inventory
