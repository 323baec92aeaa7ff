/*
 * Settles approved change documents by moving them from state '4' to '6' and adjusting the
 * personal holdings in the same database transaction. The step given at construction, together
 * with the rights read there, decides one scope, which the list query, the scrap agreement and the
 * refusal share. A transfer is accepted singly by its id, while scraps are taken from the rows
 * whose opState is 'Y', so ticks must be stored before AgreeScraps runs. Failures are reported
 * through messages, and the return value tells the caller whether anything changed.
 */
#include "inventory/indirect/IndHoldings.h"
#include "inventory/indirect/IndNames.h"
#include "inventory/indirect/IndRequest.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::inventory {

IndHoldings::IndHoldings(TdmUpdata& dm, IndFinalStep step) : dm_(dm), step_(step)
{
    // Rights and codes are copied once, so a later change in the session does not reach this
    // object. The codes are trimmed because AcceptTransfer compares userCode_ with a trimmed
    // database value.
    const TGlobalParams& gp = dm_.GlobalParams();
    canEdit_ = gp.GetCanEdit();
    canAdd_ = gp.GetCanAdd();
    userCode_ = gp.GetUserCode().trimmed();
    dept_ = gp.GetDeptCode().trimmed();
}

QString IndHoldings::Section() const
{
    return step_ == IndFinalStep::Incept ? IndInceptSection : IndScrapSection;
}

IndScope IndHoldings::Scope() const
{
    // Scraps return before the canAdd_ test, so the department never narrows them. For transfers
    // without that right, the text gains one placeholder and values gains dept_; both must grow
    // together, since callers bind values by position.
    if (step_ == IndFinalStep::Scrap)
        return {QStringLiteral("CUR_STATE = '4' AND Transaction_type = 'S'"), {}};
    IndScope s{QStringLiteral("CUR_STATE = '4' AND Transaction_type = 'M'"), {}};
    if (!canAdd_) {
        s.where += QStringLiteral(" AND MoveToDept = ?");
        s.values << dept_;
    }
    return s;
}

QString IndHoldings::ListSelect() const
{
    return QStringLiteral("SELECT * FROM person_item_transactions_main WHERE ") + Scope().where;
}

QVariantList IndHoldings::ListValues() const
{
    return Scope().values;
}

bool IndHoldings::AcceptTransfer(int id)
{
    if (!canEdit_ || step_ != IndFinalStep::Incept)
        return false;
    db::Connection& conn = dm_.Data_01();
    const QString receiverCode =
        id > 0 ? db::TrimmedText(conn.scalar(QStringLiteral("SELECT MoveToCode FROM person_item_transactions_main "
                                                            "WHERE ID = ?"),
                                             {id}))
               : QString();
    if (id <= 0) {
        dm_.ShowMsg(IndInceptSection, QStringLiteral("MSG01"));
        return false;
    }
    if (receiverCode != userCode_
        && !dm_.Op().confirm(dm_.GetMsg(IndInceptSection, QStringLiteral("MSG02")) + receiverCode
                             + dm_.GetMsg(IndInceptSection, QStringLiteral("MSG03"))))
        return false;
    // The question and the receiver lookup both come before the transaction, so no row stays
    // locked while the operator decides and an unknown receiver leaves nothing to undo.
    const int receiver = dm_.GetEmployeeID(receiverCode);
    if (receiver <= 0) {
        dm_.ShowMsg(IndInceptSection, QStringLiteral("MSG05"));
        return false;
    }
    db::Transaction tx(conn);
    // The state changes before any holding is touched, so a document already handled stops here
    // with no quantities moved.
    if (conn.exec(QStringLiteral("UPDATE person_item_transactions_main SET CUR_STATE = '6' WHERE ID = ? AND "
                                 "CUR_STATE = '4' AND Transaction_type = 'M'"),
                  {id})
        != 1) {
        tx.rollback();
        dm_.ShowMsg(IndInceptSection, QStringLiteral("MSG04"));
        return false;
    }
    db::DataSet lines;
    lines.load(conn, QStringLiteral("SELECT * FROM person_item_transactions_detail WHERE HEADER_ID = ? ORDER BY ID"), {id});
    for (int r = 0; r < lines.rowCount(); ++r) {
        const double quantity = lines.value(r, QStringLiteral("QUANTITY_COMMITTED")).toDouble();
        if (quantity <= 0)
            continue;
        // Anything but 1 means the holding was not reduced. With lines of 5 and 3 where the second
        // holding has only 2, the rollback also restores the first 5 and the transfer stays in
        // '4'.
        if (dm_.ReducePersonalCurrentChecked(conn, lines.value(r, QStringLiteral("empContentsID")).toInt(), quantity) != 1) {
            tx.rollback();
            dm_.Op().showMessage(dm_.GetMsg(IndInceptSection, QStringLiteral("MSG06"))
                                     .arg(lines.value(r, QStringLiteral("ITEM_CODE")).toString().trimmed()));
            return false;
        }
        // Success is 0 here, unlike the reduction above, where it is 1.
        if (dm_.AddPersonalItem(lines.value(r, QStringLiteral("ITEM_ID")).toInt(),
                                lines.value(r, QStringLiteral("ITEM_CODE")).toString(),
                                lines.value(r, QStringLiteral("ITEM_NAME")).toString(),
                                lines.value(r, QStringLiteral("UNIT_CODE")).toString(),
                                lines.value(r, QStringLiteral("SPECIFICATION")).toString(),
                                lines.value(r, QStringLiteral("UNIT_PRICE")).toDouble(), quantity, id,
                                lines.value(r, QStringLiteral("ID")).toInt(), receiver)
            != 0) {
            tx.rollback();
            dm_.ShowMsg(IndInceptSection, QStringLiteral("MSG07"));
            return false;
        }
    }
    tx.commit();
    return true;
}

int IndHoldings::AgreeScraps()
{
    if (!canEdit_ || step_ != IndFinalStep::Scrap)
        return 0;
    db::Connection& conn = dm_.Data_01();
    const IndScope s = Scope();
    QList<int> ids;
    {
        // The ids are collected first and the block closes the query before the loop starts its
        // transactions on the same connection.
        db::Query q = conn.query(QStringLiteral("SELECT ID, OPERATE_DOC_CODE FROM person_item_transactions_main "
                                                "WHERE opState = 'Y' AND %1 ORDER BY ID")
                                     .arg(s.where),
                                 s.values);
        while (q.next())
            ids << q.value(0).toInt();
    }
    if (ids.isEmpty()) {
        dm_.ShowMsg(IndScrapSection, QStringLiteral("MSG01"));
        return 0;
    }
    int agreed = 0;
    QStringList refused;
    // A scrap another handler is agreeing right now is his: passed over instead of waited for.
    const QString skipLocked = conn.dialect().isPostgres() ? QStringLiteral(" FOR UPDATE SKIP LOCKED") : QString();
    for (int id : ids) {
        db::Transaction tx(conn);
        // On PostgreSQL the row lock lasts until this scrap's commit or rollback; no row back
        // means it is locked elsewhere or gone. Other databases rely on the conditional update
        // below alone.
        if (!skipLocked.isEmpty()
            && !conn.query(QStringLiteral("SELECT ID FROM person_item_transactions_main WHERE ID = ?") + skipLocked, {id})
                    .next()) {
            tx.rollback();
            continue;
        }
        // The tick and scope are tested again because the row may have changed since the ids were
        // read. The id is bound first, matching the placeholder order.
        if (conn.exec(QStringLiteral("UPDATE person_item_transactions_main SET CUR_STATE = '6', EditDept = '' "
                                     "WHERE ID = ? AND opState = 'Y' AND %1")
                          .arg(s.where),
                      QVariantList{id} + s.values)
            != 1) {
            tx.rollback();   // agreed or refused by someone else meanwhile
            continue;
        }
        // Only a negative result refuses the scrap; its state change is undone, while scraps
        // committed earlier in the loop stay agreed.
        if (dm_.RecalcPersonalItems(conn, id) < 0) {
            tx.rollback();
            refused << db::TrimmedText(conn.scalar(
                QStringLiteral("SELECT OPERATE_DOC_CODE FROM person_item_transactions_main WHERE ID = ?"), {id}));
            continue;
        }
        tx.commit();
        ++agreed;
    }
    // Refusals take precedence over skips: of 5 ticked with 3 agreed, 1 refused and 1 skipped,
    // only MSG02 appears. MSG03 needs a shortfall without refusals.
    if (!refused.isEmpty())
        dm_.Op().showMessage(dm_.GetMsg(IndScrapSection, QStringLiteral("MSG02")).arg(refused.join(QStringLiteral(", "))));
    else if (agreed < ids.size())
        dm_.ShowMsg(IndScrapSection, QStringLiteral("MSG03"));
    return agreed;
}

int IndHoldings::RefuseTicked()
{
    // Scope() follows the step, so one call serves both transfers and scraps; without the edit
    // right nothing is touched and 0 is returned.
    return canEdit_ ? IndBackToDraft(dm_, Scope()) : 0;
}

} // namespace tarn::inventory
