/*
 * Changes the component lines of work orders in WIP_SubItems_ALL while nothing is issued from
 * them, and sums what is still open by item. Replace, ChangeItem and Delete take one course: read
 * the line and refuse early, open a transaction, build the AllocationMove for the order, lock and
 * re-read the line, write it, settle the move, commit. AddSubstitute inserts a line, so it has
 * none to lock. The early checks spare the operator a wait; the ones made under the lock decide.
 * The move has to exist before the line is written and be settled before the commit, or allocation
 * and line would part.
 */
#include "production/issue/ComponentLines.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/AllocationMove.h"
#include "shared/Rounding.h"
#include "shared/StockDocs.h"
#include "shared/SubItemKinds.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::production {

namespace {

// The change's allocation moved, or rolled back with the item named.
bool Settled(TdmUpdata& dm, AllocationMove& move, db::Transaction& t)
{
    // An empty string from Settle means the move went through; any other text is the refusal shown
    // to the operator.
    const QString refusal = move.Settle();
    if (refusal.isEmpty())
        return true;
    // Rolled back before the message, so the transaction holds no rows while the operator reads
    // it. The callers need no rollback of their own after a false.
    t.rollback();
    dm.Op().showError(refusal, TdmUpdata::ProgramTitle());
    return false;
}

} // namespace

// A snapshot of one line with its order's codes. The changing methods fill it twice: first for the
// early checks, then again under the lock, and they write and log from the second reading.
struct ComponentLines::Line {
    int id = 0;
    int orderId = 0;
    int itemId = 0;
    QString itemCode;
    QString orderCode;
    QString productCode;
    // A NULL need or issued quantity is read as 0, so a line without figures counts as unissued.
    double need = 0;
    double issued = 0;
};

ComponentLines::ComponentLines(TdmUpdata& dm)
    : dm_(dm)
{
}

void ComponentLines::Show(const char* key)
{
    dm_.ShowMsg(QString::fromLatin1(Section), QString::fromLatin1(key));
}

// Returns false and leaves `line` as it was when the id is unknown or the row does not pass
// WipComponentRows. On success every field is overwritten, which lets a caller read into the same
// struct again.
bool ComponentLines::ReadLine(int lineId, Line& line)
{
    db::DataSet rows;
    // The left joins keep a line readable when its item or order row is gone. The item master's
    // code stands in just where the line's own code is NULL.
    rows.load(dm_.Data_01(),
              QStringLiteral("SELECT w.id, w.WIP_ID, w.INV_ITEM_ID, COALESCE(w.INV_ITEM_CODE, i.CODE) AS ITEM_CODE, "
                             "COALESCE(w.NEED_QTY, 0) AS NEED_QTY, COALESCE(w.QTY_ALLOTED, 0) AS QTY_ALLOTED, m.WIP_CODE, "
                             "m.INV_ITEN_CODE FROM WIP_SubItems_ALL w LEFT JOIN inv_items i ON i.ID = w.INV_ITEM_ID "
                             "LEFT JOIN WIP_Main m ON m.id = w.WIP_ID WHERE w.id = ? AND ")
                  + WipComponentRows("w"),
              {lineId});
    if (rows.rowCount() == 0)
        return false;
    line.id = lineId;
    line.orderId = rows.value(0, QStringLiteral("WIP_ID")).toInt();
    line.itemId = rows.value(0, QStringLiteral("INV_ITEM_ID")).toInt();
    line.itemCode = CellText(rows, 0, "ITEM_CODE");
    line.orderCode = CellText(rows, 0, "WIP_CODE");
    line.productCode = CellText(rows, 0, "INV_ITEN_CODE");
    line.need = CellNum(rows, 0, "NEED_QTY");
    line.issued = CellNum(rows, 0, "QTY_ALLOTED");
    return true;
}

// Needs an open transaction, as the hold would otherwise end with the statement. The count must be
// exactly 1: an unknown id, a row that is no component line and an issued line all match no row
// and give false.
bool ComponentLines::LockUnissued(int lineId)
{
    // A no-op write holds the line for the transaction; a line issued meanwhile is not held.
    return dm_.Data_01().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = COALESCE(QTY_ALLOTED, 0) "
                                             "WHERE id = ? AND COALESCE(QTY_ALLOTED, 0) = 0 AND ")
                                  + WipComponentRows(),
                              {lineId})
           == 1;
}

bool ComponentLines::OperatorAllowed(const QString& itemCode)
{
    const TGlobalParams& gp = dm_.GlobalParams();
    // With both switches off no item is restricted and the check is skipped; either one is enough
    // to turn it on.
    if (!gp.GetSys711095() && !gp.GetSys711085())
        return true;
    QString names;
    if (dm_.CheckItemOperator(itemCode, names))
        return true;
    dm_.Op().showMessage(QStringLiteral("此物料设置了特定的出入库操作人员:") + names, TdmUpdata::ProgramTitle());
    return false;
}

QString ComponentLines::SubstitutesSelect()
{
    // Free stock is stock less allocation with NULL taken as 0: 50 in stock and 60 allocated gives
    // -10, so a negative figure is possible.
    return QStringLiteral("SELECT a.Replace_Item_ID, a.Replace_Item_Code, a.Replace_Item_Name, a.Replace_proportion, "
                          "b.UNIT_OF_ISSUE, COALESCE(b.MRP_CUR_STOCK_NUM, 0) - COALESCE(b.MRP_ALLOCATED_NUM, 0) AS FreeStock "
                          "FROM inv_items_replace a JOIN inv_items b ON a.ITEM_ID = b.ID WHERE a.ITEM_ID = ? "
                          "ORDER BY a.Replace_Item_Code");
}

db::DataSet ComponentLines::Substitutes(int itemId)
{
    db::DataSet rows;
    rows.load(dm_.Data_01(), SubstitutesSelect(), {itemId});
    return rows;
}

ComponentLines::Result ComponentLines::Replace(int lineId, int substituteId)
{
    Line line;
    if (!ReadLine(lineId, line)) {
        Show("MSG13");
        return Result::Refused;
    }
    db::DataSet sub;
    // Looked up by the pair, so an item registered as a substitute of something else is refused
    // like an unknown one.
    sub.load(dm_.Data_01(),
             QStringLiteral("SELECT a.Replace_Item_ID, a.Replace_Item_Code, a.Replace_Item_Name, a.Replace_proportion, "
                            "b.UNIT_OF_ISSUE FROM inv_items_replace a JOIN inv_items b ON a.ITEM_ID = b.ID "
                            "WHERE a.ITEM_ID = ? AND a.Replace_Item_ID = ? AND a.Replace_Item_ID > 0"),
             {line.itemId, substituteId});
    if (sub.rowCount() == 0) {
        Show("MSG13");
        return Result::Refused;
    }
    if (!OperatorAllowed(line.itemCode))
        return Result::Refused;
    if (line.issued > 0) {
        Show("MSG14");
        return Result::Refused;
    }
    // Asked before the transaction begins, so no lock waits on the operator's answer. That is also
    // why everything checked so far has to be checked again below.
    if (!dm_.Op().confirm(dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG16")), TdmUpdata::ProgramTitle()))
        return Result::Refused;

    const QString subCode = CellText(sub, 0, "Replace_Item_Code");
    const double proportion = CellNum(sub, 0, "Replace_proportion");
    db::Connection& conn = dm_.Data_01();
    db::Transaction t(conn);
    // The order first, then its line, as every posting on the order takes them.
    AllocationMove move = AllocationMove::WorkOrders(dm_, {line.orderId});
    // Another client may have issued or altered the line since the first reading. The lock comes
    // first and the re-read second, so the need and item code used from here on are the current
    // ones.
    if (!LockUnissued(lineId) || !ReadLine(lineId, line) || line.issued != 0) {
        t.rollback();
        Show("MSG14");
        return Result::Refused;
    }
    // A need of 10 with a proportion of 1.5 becomes 15. The product is stored without rounding.
    const double newNeed = line.need * proportion;
    conn.exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET INV_ITEM_ID = ?, INV_ITEM_CODE = ?, INV_ITEM_NAME = ?, UNIT_CODE = ?, "
                             "NEED_QTY = ? WHERE id = ?"),
              {substituteId, subCode, CellText(sub, 0, "Replace_Item_Name"), CellText(sub, 0, "UNIT_OF_ISSUE"), newNeed, lineId});
    // Settled after the line carries its new item and need. On a refusal the line change is
    // already undone, and Failed is all that is left to report.
    if (!Settled(dm_, move, t))
        return Result::Failed;
    // Logged on the same connection before the commit, so entry and change stand or fall together.
    // `line` is not read again after the update and still holds the replaced item's code.
    dm_.LogOperation(conn, 10004,
                     dm_.GetMsg(QStringLiteral("LogMes"), QStringLiteral("MSG10")) + line.itemCode
                         + dm_.GetMsg(QStringLiteral("LogMes"), QStringLiteral("MSG05")) + subCode);
    t.commit();
    return Result::Done;
}

ComponentLines::Result ComponentLines::AddSubstitute(int orderId, int itemId, int substituteId)
{
    // Refused without a message, unlike the cases below, which show MSG08.
    if (orderId <= 0 || !dm_.GlobalParams().GetSys712055())
        return Result::Refused;
    if (substituteId <= 0) {
        Show("MSG08");
        return Result::Refused;
    }
    db::Connection& conn = dm_.Data_01();
    db::DataSet sub;
    sub.load(conn,
             QStringLiteral("SELECT a.Replace_Item_Code, a.Replace_Item_Name, b.UNIT_OF_ISSUE FROM inv_items_replace a "
                            "JOIN inv_items b ON a.ITEM_ID = b.ID WHERE a.ITEM_ID = ? AND a.Replace_Item_ID = ?"),
             {itemId, substituteId});
    // The order is looked up only when the substitute was found; either one missing ends in the
    // same MSG08.
    if (sub.rowCount() == 0
        || conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE id = ?"), {orderId}).toInt() == 0) {
        Show("MSG08");
        return Result::Refused;
    }
    const QString subCode = CellText(sub, 0, "Replace_Item_Code");
    const int dept = dm_.GetWipIssueDept(orderId);
    db::Transaction t(conn);
    const int lineId = dm_.GetNextID(conn, QStringLiteral("WIP_SubItems_ALL"), QStringLiteral("id"));
    // No usable id means nothing was written yet; the rollback just closes the transaction.
    if (lineId <= 0) {
        t.rollback();
        return Result::Failed;
    }
    AllocationMove move = AllocationMove::WorkOrders(dm_, {orderId});
    // With need 1 and nothing issued the new line is open for one unit at once, and Summary counts
    // it as 1 - 0 = 1. The substitute's proportion plays no part here.
    conn.exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                             "UNIT_CODE, NEED_QTY, Qty_add, QTY_ALLOTED, QTY_used, CREATED_DATE) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, 1, 0, 0, 0, ?)"),
              {lineId, orderId, dept, substituteId, subCode, CellText(sub, 0, "Replace_Item_Name"),
               CellText(sub, 0, "UNIT_OF_ISSUE"), dm_.Today()});
    if (!Settled(dm_, move, t))
        return Result::Failed;
    dm_.LogOperation(conn, 10003, dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG09")) + subCode);
    t.commit();
    return Result::Done;
}

// A check ahead of editing that locks nothing; ChangeItem tests the issued quantity again under
// its lock. `quiet` silences MSG20 but not the MSG21 question.
bool ComponentLines::MayChangeItem(int lineId, bool quiet)
{
    if (!dm_.GlobalParams().GetSys712055())
        return false;
    Line line;
    if (!ReadLine(lineId, line))
        return false;
    if (line.issued > 0) {
        if (!quiet)
            Show("MSG20");
        return false;
    }
    // A line with need 0 passes without a question.
    if (line.need > 0
        && !dm_.Op().confirm(dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG21")), TdmUpdata::ProgramTitle()))
        return false;
    return true;
}

ComponentLines::Result ComponentLines::ChangeItem(int lineId, int itemId)
{
    db::Connection& conn = dm_.Data_01();
    db::DataSet item;
    item.load(conn, QStringLiteral("SELECT ID, CODE, NAME, UNIT_OF_ISSUE FROM inv_items WHERE ID = ?"), {itemId});
    if (item.rowCount() == 0) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG32"));
        return Result::Refused;
    }
    Line line;
    if (!ReadLine(lineId, line))
        return Result::Refused;
    // Choosing the item the line already has counts as done, without a transaction or a write.
    if (line.itemId == itemId)
        return Result::Done;
    db::Transaction t(conn);
    AllocationMove move = AllocationMove::WorkOrders(dm_, {line.orderId}); // the order before its line
    if (!LockUnissued(lineId) || !ReadLine(lineId, line) || line.issued != 0) {
        t.rollback();
        Show("MSG20");
        return Result::Refused;
    }
    // NEED_QTY is left alone, unlike in Replace: a need of 8 stays 8, now in the new item's unit.
    conn.exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET INV_ITEM_ID = ?, INV_ITEM_CODE = ?, INV_ITEM_NAME = ?, UNIT_CODE = ? "
                             "WHERE id = ?"),
              {itemId, CellText(item, 0, "CODE"), CellText(item, 0, "NAME"), CellText(item, 0, "UNIT_OF_ISSUE"), lineId});
    if (!Settled(dm_, move, t))
        return Result::Failed;
    t.commit();
    return Result::Done;
}

ComponentLines::Result ComponentLines::Delete(int lineId)
{
    Line line;
    if (!ReadLine(lineId, line))
        return Result::Refused;
    if (line.issued > 0) {
        Show("MSG22");
        return Result::Refused;
    }
    db::Connection& conn = dm_.Data_01();
    db::Transaction t(conn);
    AllocationMove move = AllocationMove::WorkOrders(dm_, {line.orderId}); // the order before its line
    if (!LockUnissued(lineId) || !ReadLine(lineId, line) || line.issued != 0) {
        t.rollback();
        Show("MSG22");
        return Result::Refused;
    }
    conn.exec(QStringLiteral("DELETE FROM WIP_SubItems_ALL WHERE id = ?"), {lineId});
    if (!Settled(dm_, move, t))
        return Result::Failed;
    // The row is gone by now, so the text comes from the snapshot read under the lock just before
    // the delete.
    dm_.LogOperationText(conn, QStringLiteral("删除产品：") + line.productCode + QStringLiteral(",任务令号：") + line.orderCode
                                   + QStringLiteral("的物料：") + line.itemCode + QStringLiteral("缺省需领数量：")
                                   + QString::number(line.need));
    t.commit();
    return Result::Done;
}

QString ComponentLines::SummarySelect(int orderCount)
{
    QStringList marks;
    // One placeholder per order: 3 gives "?,?,?". A count of 0 would leave an empty IN list, which
    // Summary avoids by returning early.
    for (int i = 0; i < orderCount; ++i)
        marks << QStringLiteral("?");
    // Lines are grouped by item before the stock is looked up, so stock is counted once per item
    // however many lines ask for it. Two lines with need 10, issued 4 and need 5, issued 0 give
    // one row of 11. Rows follow the lowest line id of each item, and locations at or below zero
    // add nothing to the stock.
    return QStringLiteral("SELECT s.INV_ITEM_ID, i.CODE AS INV_ITEM_CODE, i.NAME AS INV_ITEM_NAME, i.UNIT_OF_ISSUE AS UNIT_CODE, "
                          "s.NEED_QTY, COALESCE((SELECT SUM(l.current_Number) FROM inv_warehouse_LOCATION l "
                          "WHERE l.ITEM_ID = s.INV_ITEM_ID AND l.current_Number > 0), 0) AS Qty_canUse "
                          "FROM (SELECT w.INV_ITEM_ID, MIN(w.id) AS FIRST_LINE, "
                          "SUM(COALESCE(w.NEED_QTY, 0) - COALESCE(w.QTY_ALLOTED, 0)) AS NEED_QTY FROM WIP_SubItems_ALL w "
                          "WHERE w.WIP_ID IN (")
           + marks.join(u',')
           + QStringLiteral(") AND ") + WipComponentRows("w")
           + QStringLiteral(" GROUP BY w.INV_ITEM_ID) s "
                            "LEFT JOIN inv_items i ON i.ID = s.INV_ITEM_ID ORDER BY s.FIRST_LINE");
}

db::DataSet ComponentLines::Summary(const QList<int>& orderIds)
{
    db::DataSet rows;
    // Without orders the result is an empty data set on which no query was run.
    if (orderIds.isEmpty())
        return rows;
    QVariantList values;
    for (int id : orderIds)
        values << id;
    rows.load(dm_.Data_01(), SummarySelect(int(orderIds.size())), values);
    // Rounded to three places, which drops the residue of summing fractions: 0.30000000000000004
    // becomes 0.3.
    for (int r = 0; r < rows.rowCount(); ++r)
        SetCell(rows, r, "Qty_canUse", RoundTo(CellNum(rows, r, "Qty_canUse"), 3));
    // The rounding wrote into the loaded rows; merged here so that those writes do not stay behind
    // as pending changes.
    rows.mergeChangeLog();
    return rows;
}

} // namespace tarn::production
