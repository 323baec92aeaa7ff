// The material rows of a subcontract line added by hand, and the location kept on a line of
// an order-made item.
#include "purchasing/subcontract/issue/ScIssue.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "shared/SubItemKinds.h"
#include "shared/AllocationMove.h"
#include "shared/TdmUpdata.h"

namespace tarn::purchasing {

// Item and quantity are checked before the transaction opens; what depends on the line is checked
// only once it is held, so the answers stay true until the commit. Each refusal under the hold
// rolls back before showing its message, so the line is not kept held while the operator reads.
ScIssue::Result ScIssue::AddMaterial(int lineId, const QString& itemCode, double quantity)
{
    db::Connection& conn = dm_.Data_01();
    db::DataSet item;
    item.load(conn, QStringLiteral("SELECT ID, CODE, NAME, UNIT_OF_ISSUE FROM inv_items WHERE CODE = ?"), {itemCode.trimmed()});
    if (item.rowCount() == 0) {
        Show(Section, "MSG20");
        return Result::Refused;
    }
    // Written as a negation so that a NaN, which fails every ordering comparison, is refused along
    // with zero and negative quantities.
    if (!(quantity > 0)) {
        Show(Section, "MSG22");
        return Result::Refused;
    }
    const int itemId = item.value(0, QStringLiteral("ID")).toInt();
    db::Transaction tx(conn);
    // The line is held until the row is in: a second client adding the same item waits and
    // then finds it; a line another client closed (issued, ended) takes nothing.
    if (!HoldOpenLine(lineId)) {
        tx.rollback();
        Say(QStringLiteral("已经有其他人处理了此外协订单，请选择其他外协单"));
        return Result::Refused;
    }
    if (LineHasUnsubmittedIssue(lineId)) {
        tx.rollback();
        Show(Section, "MSG08");
        return Result::Refused;
    }
    if (MaterialRowExists(lineId, itemId)) {
        tx.rollback();
        Show(Section, "MSG21");
        return Result::Refused;
    }
    db::DataSet line;
    line.load(conn, QStringLiteral("SELECT ITEM_ID, SOURCE_LINE_id FROM SC_LINE_ALL WHERE id = ?"), {lineId});
    // Without a key nothing is inserted: the rollback gives up the hold and the caller gets
    // Failed, with no message from here.
    const int key = dm_.GetNextID(conn, QStringLiteral("WIP_SubItems_ALL"), QStringLiteral("id"));
    if (key <= 0) {
        tx.rollback();
        return Result::Failed;
    }
    // Brackets the insert: built for the line before the new row exists and settled once it is in,
    // before the commit, so a throw while settling leaves the commit unreached.
    AllocationMove move = AllocationMove::ScLines(dm_, {lineId});
    conn.exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                             "UNIT_CODE, NEED_QTY, Qty_add, QTY_ALLOTED, QTY_used, SoLineID, MAIN_ITEM_ID, CREATED_DATE) "
                             "VALUES (?, ?, -9, ?, ?, ?, ?, ?, 0, 0, 0, ?, ?, ?)"),
              {key, lineId, itemId, item.value(0, QStringLiteral("CODE")).toString().left(30),
               item.value(0, QStringLiteral("NAME")).toString().left(50),
               item.value(0, QStringLiteral("UNIT_OF_ISSUE")).toString().left(25), quantity,
               line.value(0, QStringLiteral("SOURCE_LINE_id")), line.value(0, QStringLiteral("ITEM_ID")), dm_.Today()});
    move.SettleOrThrow();
    tx.commit();
    return Result::Done;
}

bool ScIssue::HoldOpenLine(int lineId)
{
    // Setting the column to itself changes no value but locks the row, and the returned count
    // tells in the same statement whether the line is still open. A separate SELECT would leave a
    // gap in which another client could close it. The caller's transaction must already be open,
    // since the hold ends with it.
    return dm_.Data_01().exec(QStringLiteral("UPDATE SC_LINE_ALL SET CUR_STATE = CUR_STATE WHERE id = ? AND CUR_STATE = 'NEW' "
                                             "AND HEADER_ID IN (SELECT id FROM SC_HEADERS_ALL WHERE STATUS_CODE = '5')"),
                              {lineId})
           == 1;
}

bool ScIssue::LineHasUnsubmittedIssue(int lineId)
{
    return dm_.Data_01()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'O' AND "
                                      "OPERATE_TYPE = 'SC' AND CUR_STATE = 'NEW' AND SOURCE_LINE_ID = ?"),
                       {lineId})
               .toInt()
           > 0;
}

bool ScIssue::MaterialRowExists(int lineId, int itemId)
{
    return dm_.Data_01()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE WIP_ID = ? AND INV_ITEM_ID = ? AND ")
                           + ScMaterialRows(),
                       {lineId, itemId})
               .toInt()
           > 0;
}

bool ScIssue::LocationLocked(int row)
{
    // The tests on values at hand come first, so the item is queried only when its type decides.
    // With a generated kit of 12 and a lot quantity of 5, a stored type of " wip " is trimmed and
    // raised to "WIP" and locks the location; with a kit of 0 the answer is false without a query.
    if (row < 0 || row >= lines().rowCount() || !dm_.IsSys201040On() || generatedKit_ <= 0
        || lines().value(row, QStringLiteral("Qty_LotCanUse")).toDouble() <= 0)
        return false;
    const QString type = dm_.Data_01()
                             .scalar(QStringLiteral("SELECT ITEM_SOURCE_TYPE FROM inv_items WHERE ID = ?"),
                                     {lines().value(row, QStringLiteral("ITEM_ID"))})
                             .toString()
                             .trimmed()
                             .toUpper();
    return type == QLatin1String("WIP") || type == QLatin1String("SC");
}

} // namespace tarn::purchasing
