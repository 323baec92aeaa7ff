/*
 * Handles the count of one item over the locations that hold it, from making the sheet to setting
 * the stock. NewSheet writes a header and one line per location with the book quantity, SaveLines
 * stores typed counts, and Correct puts the counted quantities into the locations.
 * Has_Change_Other is the shared state: 'N' is open, 'Y' on the header means corrected, and 'Y' on
 * a line means its location was set. Correct and DeleteSheet each begin their transaction with a
 * write that matches an open header only. WriteCountVoucher works from the marked lines and is
 * called before Correct commits.
 */
#include "inventory/counts/ItemCount.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/KeyBlockReservation.h"
#include "shared/DmSection.h"
#include "shared/StockDocs.h"
#include "shared/StockStatements.h"
#include "shared/StockVoucher.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <cmath>

namespace tarn::inventory {

namespace {

// A count that differs from the book by no more than this changes nothing.
constexpr double ItemCountTolerance = 0.001;

// The balancing row of the count voucher: the count-difference counter account.
constexpr int ItemCountDifferenceAccount = 350;

// The locations holding the item (by code, any case); binds the code.
QString ItemLocationsFrom()
{
    // NewSheet uses this text both to count the rows and to insert them, so the two pick by the
    // same condition. A change here must keep the single placeholder and the aliases w, a, l and
    // i.
    return QStringLiteral("FROM inv_warehouse_LOCATION l JOIN inv_items i ON i.ID = l.ITEM_ID "
                          "JOIN inv_warehouse w ON w.ID = l.WH_ID JOIN inv_warehouse_AREA a ON a.ID = l.AREA_ID "
                          "WHERE UPPER(i.CODE) = UPPER(?) AND l.current_Number > 0");
}

} // namespace

QString ItemCount::Msg(const char* section, const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(section), QString::fromLatin1(key));
}

db::DataSet ItemCount::Sheets()
{
    db::DataSet d;
    d.load(dm_.Data_01(), QStringLiteral("SELECT * FROM inv_ChkItemMain ORDER BY id"));
    return d;
}

db::DataSet ItemCount::Lines(int sheetId)
{
    db::DataSet d;
    d.load(dm_.Data_01(),
           QStringLiteral("SELECT * FROM inv_ChkItemDetail WHERE MAIN_ID = ? ORDER BY WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, "
                          "WAREHOUSE_AREA_LOCATION_CODE, id"),
           {sheetId});
    return d;
}

int ItemCount::NewSheet(const QString& itemCode)
{
    // Returns 0 wherever no sheet was made. An empty code does so silently; the other cases show a
    // message.
    const QString code = itemCode.trimmed();
    if (code.isEmpty())
        return 0;
    db::Connection& c = dm_.Data_01();
    int found = 0;
    // A query that fails gives MSG03, while one that finds no stock of the item gives MSG04 below.
    if (!db::TryStatement(c, [&] { found = c.scalar(QStringLiteral("SELECT COUNT(*) ") + ItemLocationsFrom(), {code}).toInt(); })) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG03"));
        return 0;
    }
    if (found == 0) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG04"));
        return 0;
    }
    try {
        const int sheetId = dm_.GetNextID(QStringLiteral("inv_ChkItemMain"), QStringLiteral("id"));
        // One block of line keys is reserved for the number of locations just found, so the lines
        // can be inserted by a single statement.
        const int first = ReserveKeyBlock(c, QStringLiteral("inv_ChkItemDetail"), QStringLiteral("id"), found);
        if (sheetId <= 0 || first <= 0)
            throw db::DbError(QStringLiteral("no key could be reserved for the count sheet"));
        db::Transaction tx(c);
        c.exec(QStringLiteral("INSERT INTO inv_ChkItemMain (id, Check_Date, Item_CODE, Has_Change_Other) VALUES (?, ?, ?, 'N')"),
               {sheetId, dm_.Today(), code});
        // Line ids are first - 1 plus the row number in location order: with first = 501 and found
        // = 3 they are 501, 502 and 503. The condition id < 504 keeps the insert inside the
        // reserved block if more locations hold the item by now. The quantity is written twice, as
        // book and as count, so a line nobody touches shows no difference.
        const int lines =
            c.exec(QStringLiteral("INSERT INTO inv_ChkItemDetail (id, MAIN_ID, WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, "
                                  "WAREHOUSE_AREA_LOCATION_CODE, ITEM_ID, Item_CODE, Item_NAME, UNIT_OF_ITEM, Location_QUANTITY, "
                                  "Location_Check_QUANTITY, Has_Change_Other) SELECT id, ?, wh, area, loc, item, code, name, unit, qty, "
                                  "qty, 'N' FROM (SELECT CAST(? AS INTEGER) - 1 + ROW_NUMBER() OVER (ORDER BY w.CODE, a.CODE, l.CODE) "
                                  "AS id, w.CODE AS wh, a.CODE AS area, l.CODE AS loc, i.ID AS item, i.CODE AS code, i.NAME AS name, "
                                  "i.UNIT_OF_ISSUE AS unit, l.current_Number AS qty ")
                       + ItemLocationsFrom() + QStringLiteral(") locs WHERE id < CAST(? AS INTEGER)"),
                   {sheetId, first, code, first + found});
        if (lines == 0) { // emptied since the look
            tx.rollback();
            dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG04"));
            return 0;
        }
        tx.commit();
        return sheetId;
    } catch (const db::DbError& e) {
        dm_.Op().showError(Msg(Section, "MSG03") + QLatin1Char('\n') + e.message());
        return 0;
    }
}

void ItemCount::SaveLines(db::DataSet& lines)
{
    // Without changes no transaction is opened.
    if (!lines.hasChanges())
        return;
    db::Connection& c = dm_.Data_01();
    db::Transaction tx(c);
    lines.applyUpdates(c, QStringLiteral("inv_ChkItemDetail"), {QStringLiteral("id")});
    tx.commit();
    // Merged only after the commit, so a write that fails leaves the changes pending in the data
    // set. The error goes on to the caller.
    lines.mergeChangeLog();
}

// Checks the sheet and asks the user first, outside any transaction, then marks the header, stores
// the counts and sets the locations in one transaction. Refused means the correction was declined
// or not permitted, Failed that it could not be carried out.
ItemCount::Corrected ItemCount::Correct(int sheetId, db::DataSet& lines)
{
    db::Connection& c = dm_.Data_01();
    // A NULL mark counts as open, here as in the UPDATE below. This look only spares the user the
    // question; the UPDATE is what decides.
    auto corrected = [&] {
        return c.scalar(QStringLiteral("SELECT COALESCE(Has_Change_Other, 'N') FROM inv_ChkItemMain WHERE id = ?"), {sheetId})
                   .toString()
                   .trimmed()
               != QLatin1String("N");
    };
    if (corrected()) {
        dm_.ShowMsg(QString::fromLatin1(CountSection), QStringLiteral("MSG05"));
        return Corrected::Refused;
    }
    QStringList moved;
    for (int r = 0; r < lines.rowCount(); ++r) {
        // One negative count refuses the whole sheet before any stock is touched.
        if (CellNum(lines, r, "Location_Check_QUANTITY") < 0) {
            dm_.ShowMsg(QString::fromLatin1(CountSection), QStringLiteral("MSG06"));
            return Corrected::Refused;
        }
        const QString loc = CellText(lines, r, "WAREHOUSE_AREA_LOCATION_CODE");
        const QVariant now = c.scalar(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = ?"), {loc});
        // Compares the stock of this moment with the book quantity from when the sheet was made. A
        // book of 10 with 8 there now adds "10 → 8" to the question; it warns but does not block.
        // A location that is not found is passed over here.
        if (now.isValid() && std::abs(now.toDouble() - CellNum(lines, r, "Location_QUANTITY")) > ItemCountTolerance)
            moved << loc + QStringLiteral(": ") + ShortestNumber(CellNum(lines, r, "Location_QUANTITY")) + QStringLiteral(" → ")
                         + ShortestNumber(now.toDouble());
    }
    QString question = Msg(CountSection, "MSG07");
    if (!moved.isEmpty())
        question += QLatin1Char('\n') + QStringLiteral("盘点后库存已变动的位置：") + QLatin1Char('\n') + moved.join(QLatin1Char('\n'));
    if (!dm_.Op().confirm(question))
        return Corrected::Refused;

    try {
        db::Transaction tx(c);
        // The mark first: a second correction of the sheet waits here and then finds it taken.
        if (c.exec(QStringLiteral("UPDATE inv_ChkItemMain SET Has_Change_Other = 'Y' WHERE id = ? AND COALESCE(Has_Change_Other, "
                                  "'N') = 'N'"),
                   {sheetId})
            == 0) {
            tx.rollback();
            dm_.ShowMsg(QString::fromLatin1(CountSection), QStringLiteral("MSG05"));
            return Corrected::Refused;
        }
        // The typed counts must be stored before the query below, which reads the differences from
        // the database. Being in the same transaction, they are taken back with the mark on a
        // rollback.
        lines.applyUpdates(c, QStringLiteral("inv_ChkItemDetail"), {QStringLiteral("id")});
        // Only lines beyond the tolerance are taken: a book of 10 counted as 10.0005 is left
        // alone, one counted as 10.01 is set.
        db::DataSet changed;
        changed.load(c,
                     QStringLiteral("SELECT id, WAREHOUSE_AREA_LOCATION_CODE, ITEM_ID, Item_CODE, UNIT_OF_ITEM, Location_Check_QUANTITY FROM "
                                    "inv_ChkItemDetail WHERE MAIN_ID = ? AND ABS(Location_Check_QUANTITY - Location_QUANTITY) > ? "
                                    "ORDER BY WAREHOUSE_AREA_LOCATION_CODE, id"),
                     {sheetId, ItemCountTolerance});
        // The locations to set under their locks, in code order, before any is judged.
        c.exec(QStringLiteral("SELECT ID FROM inv_warehouse_LOCATION WHERE CODE IN (SELECT WAREHOUSE_AREA_LOCATION_CODE FROM "
                              "inv_ChkItemDetail WHERE MAIN_ID = ? AND ABS(Location_Check_QUANTITY - Location_QUANTITY) > ?) "
                              "ORDER BY CODE")
                   + c.dialect().forUpdate(),
               {sheetId, ItemCountTolerance});
        for (int r = 0; r < changed.rowCount(); ++r) {
            // The counted figure replaces the stock and is not added as a difference: with a book
            // of 10, 8 there now and a count of 9, the location ends at 9.
            const double counted = CellNum(changed, r, "Location_Check_QUANTITY");
            const QString location = CellText(changed, r, "WAREHOUSE_AREA_LOCATION_CODE");
            // The item is bound three times below: once for an emptied location to take, and twice
            // at the end for the placeholders of stock::FreeFor. The count is bound three times in
            // a row, twice for DegreeQty and once for current_Number, so a DegreeQty of 8 with a
            // count of 5 becomes 5.
            const int itemId = changed.value(r, QStringLiteral("ITEM_ID")).toInt();
            // A replacement; an emptied location takes the item back, and the degraded part is
            // never more than what lies there. A location that holds another item's stock,
            // incoming goods or open lot meanwhile is not the counted item's to set.
            const int found = c.exec(
                QStringLiteral("UPDATE inv_warehouse_LOCATION SET "
                               "ITEM_ID = CASE WHEN COALESCE(current_Number, 0) < 0.001 THEN ? ELSE ITEM_ID END, "
                               "SOURCE_TYPE = CASE WHEN COALESCE(current_Number, 0) < 0.001 THEN 'INV_CHECK' ELSE SOURCE_TYPE END, "
                               "UNIT_OF_ITEM = CASE WHEN COALESCE(current_Number, 0) < 0.001 THEN ? ELSE UNIT_OF_ITEM END, "
                               "DegreeQty = CASE WHEN COALESCE(DegreeQty, 0) > ? THEN ? ELSE DegreeQty END, "
                               "current_Number = ? WHERE CODE = ? AND ")
                    + stock::FreeFor(QStringLiteral("inv_warehouse_LOCATION")),
                {itemId, changed.value(r, QStringLiteral("UNIT_OF_ITEM")), counted, counted, counted, location, itemId, itemId});
            // No row matched, so the location is missing or not free for this item. Rolling back
            // undoes the header mark and the locations already set, which leaves the sheet open.
            // With a holder found the message names it and the result is Refused; without one it
            // is Failed.
            if (found == 0) {
                const QString holder = stock::LocationHolderOf(c, location, itemId);
                tx.rollback();
                if (holder.isEmpty()) {
                    dm_.ShowMsg(QString::fromLatin1(CountSection), QStringLiteral("MSG08"));
                    return Corrected::Failed;
                }
                dm_.Op().showMessage(dm_.GetMsg(DmSection(), QStringLiteral("err027"))
                                         .arg(CellText(changed, r, "Item_CODE"), location, holder),
                                     TdmUpdata::ProgramTitle());
                return Corrected::Refused;
            }
            // Must come before the voucher is written, because WriteCountVoucher finds its lines
            // by this mark.
            c.exec(QStringLiteral("UPDATE inv_ChkItemDetail SET Has_Change_Other = 'Y' WHERE id = ?"), {changed.value(r, QStringLiteral("id"))});
        }
        // A voucher that fails says so and leaves the correction standing.
        if (dm_.GlobalParams().GetSys801055() && changed.rowCount() > 0)
            WriteCountVoucher(sheetId);
        tx.commit();
    } catch (const db::DbError& e) {
        dm_.Op().showError(Msg(CountSection, "MSG08") + QLatin1Char('\n') + e.message());
        return Corrected::Failed;
    }
    // Read again after the commit, so the caller's data set has the new marks and no pending
    // changes.
    lines = Lines(sheetId);
    return Corrected::Done;
}

// Posts one row per corrected line to the stock account of its item, then a single row that
// balances them. It returns false when there is nothing to post; Correct does not look at the
// result.
bool ItemCount::WriteCountVoucher(int sheetId)
{
    db::DataSet changed;
    changed.load(dm_.Data_01(),
                 QStringLiteral("SELECT Item_CODE, Location_QUANTITY, Location_Check_QUANTITY FROM inv_ChkItemDetail WHERE MAIN_ID = ? "
                                "AND Has_Change_Other = 'Y' ORDER BY WAREHOUSE_AREA_LOCATION_CODE, id"),
                 {sheetId});
    if (changed.rowCount() == 0)
        return false;
    StockVoucher w(dm_, QStringLiteral("frmInvWipSubItemBK_in"), QStringLiteral("MSG18"));
    StockVoucher::Header h;
    h.description = QStringLiteral("盘点项目结果更新");
    h.sourceType = QStringLiteral("36");
    h.sourceId = sheetId;
    h.approved = false;
    if (!w.Begin(h))
        return w.Abort();
    double sum = 0;
    for (int r = 0; r < changed.rowCount(); ++r) {
        const QString code = CellText(changed, r, "Item_CODE");
        const StockVoucher::ItemCost cost = StockVoucher::CostOf(dm_, code);
        // Counted minus book, so a shortage is negative: 8 counted against 10 gives -2.
        const double d = CellNum(changed, r, "Location_Check_QUANTITY") - CellNum(changed, r, "Location_QUANTITY");
        // A negative price is taken as 0. With a difference of -2 and a price of 3.50 the amount
        // is -7.00, which goes to the credit side as 7.00; a gain goes to the debit side. itemQty
        // below keeps its sign.
        const double amount = StockVoucher::Cents(d * std::max(cost.price, 0.0));
        StockVoucher::Row row;
        row.account = StockVoucher::StockAccount(cost.sourceType);
        (amount >= 0 ? row.debit : row.credit) = std::abs(amount);
        row.description = QStringLiteral("盘点更新") + cost.sourceType + QStringLiteral("物料");
        row.itemCode = code;
        row.itemQty = d;
        if (!w.Add(row))
            return w.Abort();
        sum += amount;
    }
    StockVoucher::Row close;
    close.account = ItemCountDifferenceAccount;
    close.deptType = QStringLiteral("3");
    // Rounded once more, because adding doubles can leave a tiny remainder. The balancing row
    // takes the opposite side: amounts of 12.00 and -7.00 sum to 5.00, so it credits 5.00 and both
    // sides come to 12.00.
    const double s = StockVoucher::Cents(sum);
    (s > 0 ? close.credit : close.debit) = std::abs(s);
    close.description = QStringLiteral("盘点更新物料");
    if (!w.Add(close) || !w.Apply())
        return w.Abort();
    return true;
}

bool ItemCount::DeleteSheet(int sheetId)
{
    db::Connection& c = dm_.Data_01();
    db::Transaction tx(c);
    // The header goes first, and only while open. If no row matches, the sheet is corrected or
    // already gone, and the lines are not touched.
    if (c.exec(QStringLiteral("DELETE FROM inv_ChkItemMain WHERE id = ? AND COALESCE(Has_Change_Other, 'N') = 'N'"), {sheetId}) == 0) {
        tx.rollback();
        dm_.ShowMsg(QString::fromLatin1(CountSection), QStringLiteral("MSG04"));
        return false;
    }
    c.exec(QStringLiteral("DELETE FROM inv_ChkItemDetail WHERE MAIN_ID = ?"), {sheetId});
    tx.commit();
    return true;
}

void ItemCount::CloseCleanup()
{
    dm_.Data_01().exec(QStringLiteral("DELETE FROM inv_CheckDetail_new WHERE Location_Check_QUANTITY = Location_QUANTITY AND MAIN_ID IN "
                                      "(SELECT ID FROM inv_CheckMain WHERE Has_Change_Other = 'Y')"));
}

} // namespace tarn::inventory
