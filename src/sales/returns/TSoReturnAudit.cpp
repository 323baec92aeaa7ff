/*
 * Moves ticked sales returns from one state to the next for two lists, audit and approval, told
 * apart by the step given at construction. ListSelect and ListValues build the list's SQL and its
 * bound values as a pair, and TickedSelect narrows that same statement, so the list and the
 * actions keep to the same rows. Forward, Approve and ReturnForEdit differ in the arguments they
 * hand to Move, which does the locking, the update, the commit and then the counter.
 */
#include "sales/returns/TSoReturnAudit.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "sales/returns/SoReturnNames.h"
#include "sales/returns/SoReturnSql.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::sales {

TSoReturnAudit::TSoReturnAudit(TdmUpdata& dm, ReturnStep step) : dm_(dm), step_(step)
{
    const TGlobalParams& gp = dm_.GlobalParams();
    canEdit_ = gp.GetCanEdit();
    canAdd_ = gp.GetCanAdd();
    // dept_ is set once here and later decides both the extra condition and its bound value, so
    // the two can't disagree. A code of blanks trims to empty and therefore filters nothing.
    if (step_ == ReturnStep::Audit && gp.GetSys200001() && !canAdd_)
        dept_ = gp.GetDeptCode().trimmed();
}

QString TSoReturnAudit::StepState() const
{
    return step_ == ReturnStep::Audit ? SoReturnStateAudit : SoReturnStateApprove;
}

QString TSoReturnAudit::Section() const
{
    return QString::fromLatin1(step_ == ReturnStep::Audit ? SoReturnAuditSection : SoReturnApproveSection);
}

QString TSoReturnAudit::ListSelect() const
{
    QString sql = QStringLiteral("SELECT * FROM OM_So_QUIT_Headers WHERE ") + returns::SalesReturn
                  + QStringLiteral(" AND CURRENT_STATE = ?");
    if (!dept_.isEmpty())
        sql += QStringLiteral(" AND EditDept = ?");
    return sql;
}

QVariantList TSoReturnAudit::ListValues() const
{
    QVariantList values{StepState()};
    if (!dept_.isEmpty())
        values << dept_;
    return values;
}

QString TSoReturnAudit::TickedSelect() const
{
    // Works by text replacement, so ListSelect must keep the exact words "SELECT *". No
    // placeholder is added, which is why ListValues still fits.
    return ListSelect().replace(QStringLiteral("SELECT *"), QStringLiteral("SELECT ID")) + QStringLiteral(" AND opState = 'Y'");
}

bool TSoReturnAudit::HasTickedReturns()
{
    const int ticked = dm_.Data_01()
                           .scalar(QStringLiteral("SELECT COUNT(*) FROM (") + TickedSelect() + QStringLiteral(") t"),
                                   ListValues())
                           .toInt();
    if (ticked == 0)
        dm_.ShowMsg(Section(), QStringLiteral("MSG01"));
    return ticked > 0;
}

int TSoReturnAudit::Move(const QString& state, bool clearTick, const QString& raised)
{
    if (!canEdit_)
        return 0;
    db::Connection& c = dm_.Data_01();
    int moved = 0;
    {
        db::Transaction tx(c);
        QList<int> ids;
        db::Query q = c.query(TickedSelect() + QStringLiteral(" ORDER BY ID") + c.dialect().forUpdate(), ListValues());
        while (q.next())
            ids << q.value(0).toInt();
        if (ids.isEmpty()) {
            tx.rollback();
            dm_.ShowMsg(Section(), QStringLiteral("MSG01"));
            return 0;
        }
        QVariantList set{state};
        QString assignments = QStringLiteral("CURRENT_STATE = ?");
        if (clearTick) {
            assignments += QStringLiteral(", opState = ?");
            set << SoReturnUnticked;
        }
        // IdsIn adds the ids to set, so the values must be gathered in the order of the
        // placeholders: new state, the tick if cleared, ids, then the step's state. Approving ids
        // 15 and 18 at the approval step binds '4', 'N', 15, 18, '3'.
        const QString in = returns::IdsIn(QStringLiteral("ID"), ids, set);
        set << StepState();
        moved = c.exec(QStringLiteral("UPDATE OM_So_QUIT_Headers SET ") + assignments + QStringLiteral(" WHERE ") + in
                           + QStringLiteral(" AND CURRENT_STATE = ?"),
                       set);
        tx.commit();
    }
    dm_.IncMenuWorkNum(raised, moved);
    return moved;
}

int TSoReturnAudit::Forward()
{
    if (step_ != ReturnStep::Audit)
        return 0;
    return Move(SoReturnStateApprove, false, SoReturnRaiseApprove);
}

int TSoReturnAudit::Approve()
{
    return Move(SoReturnStateApproved, step_ == ReturnStep::Approve, QString::fromLatin1(SoReturnDisposeCode));
}

int TSoReturnAudit::ReturnForEdit()
{
    return Move(SoReturnStateNew, true, SoReturnRaiseInput);
}

} // namespace tarn::sales
