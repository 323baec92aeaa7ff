/*
 * Moves subcontract orders between their states and keeps the department and work counter of each
 * state in step. RunStep is the centre: it takes the target state from the step, the department
 * column and work code from that state, and the orders from the StateScope, RunScope and DeptScope
 * fragments, which the list and count queries share in part. The fragments carry their bound
 * values along, so SQL text and values must be joined in the same order. Statements run on the
 * connection handed in, except that VendorDept reads through the data module.
 */
#include "purchasing/subcontract/ScFlow.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "purchasing/orders/PoPrepare.h"
#include "shared/SubItemKinds.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::purchasing {

namespace {

const QString ScPrepare = QStringLiteral("PREPARE");

// The action names of TdmUpdata's flow-department look-up with their columns.
struct ScDeptOf {
    // Both are string literals. The column name is pasted into SQL by RunStep, so it must stay a
    // fixed name and never come from data.
    const char* action;
    const char* column;
};

// `by` matters for state 4 alone. A blank state counts as PREPARE, and any other state yields two
// empty strings, which VendorDept and RunStep take as "no department".
ScDeptOf ScDeptFor(const QString& state, ScReachedBy by)
{
    if (state == ScPrepare || state.isEmpty())
        return {"PREPARE", "OrderInputDept"};
    if (state == u"2")
        return {"AUDIT", "OrderAuditDept"};
    if (state == u"4")
        return by == ScReachedBy::Approval ? ScDeptOf{"RPTPRINT", "OrderPrintDept"} : ScDeptOf{"FIRM", "OrderConfirmDept"};
    return {"", ""};
}

} // namespace

ScFlow::ScFlow(TdmUpdata& dm, db::Connection& conn) : dm_(dm), conn_(conn) {}

QString ScFlow::NextState(const QString& doneLetter)
{
    return dm_.NextScState(doneLetter).state;
}

QString ScFlow::DeptAction(const QString& state, ScReachedBy by)
{
    return QString::fromLatin1(ScDeptFor(state.trimmed(), by).action);
}

QString ScFlow::DeptColumn(const QString& state, ScReachedBy by)
{
    return QString::fromLatin1(ScDeptFor(state.trimmed(), by).column);
}

// A state without an action returns empty before any look-up is made.
QString ScFlow::VendorDept(const QString& vendorCode, const QString& state, ScReachedBy by)
{
    const QString action = DeptAction(state, by);
    if (action.isEmpty())
        return {};
    QString depts;
    dm_.GetVendorDeptRights(vendorCode, action, depts);
    return depts.trimmed();
}

QString ScFlow::WorkCode(const QString& state)
{
    const QString s = state.trimmed();
    if (s == ScPrepare || s.isEmpty())
        return QStringLiteral("SCPrepare");
    if (s == u"2")
        return QStringLiteral("SCApprove");
    if (s == u"4")
        return QStringLiteral("SCFirm");
    return {};
}

// Without a department, or with 400001 off, the count goes to the global counter, so it is not
// lost. An empty code, as WorkCode gives for other states, raises nothing.
void ScFlow::RaiseWork(const QString& code, const QString& dept, int count)
{
    if (code.isEmpty())
        return;
    if (dm_.GlobalParams().GetSys400001() && !dept.trimmed().isEmpty())
        dm_.IncDeptWorkNum(conn_, code, dept.trimmed(), count);
    else
        dm_.IncMenuWorkNum(conn_, code, count);
}

// Differs from RaiseWork in one point: parameter 400001 is not consulted.
void ScFlow::RaiseCreated(const QString& code, const QString& dept, int count)
{
    if (code.isEmpty())
        return;
    if (!dept.trimmed().isEmpty())
        dm_.IncDeptWorkNum(conn_, code, dept.trimmed(), count);
    else
        dm_.IncMenuWorkNum(conn_, code, count);
}

// Sent 100, extra 5, used 90 and loss 3 leave 12 to bring back. The result is not held at 0: with
// 100 sent, 98 used and a loss of 4 it is -2.
double ScFlow::NdBack(double sent, double extra, double used, double loss)
{
    return sent + extra - used - loss;
}

// The same formula as NdBack, written in SQL, so the two must change together. COALESCE makes an
// unset quantity count as 0; otherwise one NULL would turn the whole result into NULL.
int ScFlow::StoreNdBack(int lineId)
{
    return conn_.exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_NdBack = COALESCE(QTY_ALLOTED, 0) + COALESCE(Qty_add, 0) "
                                     "- COALESCE(QTY_used, 0) - COALESCE(QTY_UsedInworkAdd, 0) WHERE WIP_ID = ? AND ")
                          + ScMaterialRows(),
                      {lineId});
}

// MAX over an empty table returns one NULL row, which toInt turns into 0.
int ScFlow::LatestRun()
{
    return conn_.scalar(QStringLiteral("SELECT MAX(ID) FROM MRP_MAIN")).toInt();
}

// The fragment brings its own brackets because CountTicked and RunStep join it with a bare AND;
// without them the OR would let manual orders of any state through.
ScCondition ScFlow::RunScope()
{
    return {QStringLiteral("(h.MRP_ID = ? OR h.FROM_TYPE_LOOKUP_CODE = 'HAND')"), {LatestRun()}};
}

// The add right widens the list but not the steps. Such an operator may see and tick an order of
// another department: CountTicked counts it, yet RunStep leaves it where it is.
ScCondition ScFlow::DeptScope(bool forList)
{
    const TGlobalParams& gp = dm_.GlobalParams();
    const QString dept = gp.GetDeptCode().trimmed();
    if (!gp.GetSys400001() || dept.isEmpty() || (forList && gp.GetCanAdd()))
        return {QStringLiteral("1=1"), {}};
    return {QStringLiteral("h.EditDept = ?"), {dept}};
}

// Columns may be named through the alias "h." only, and no values bound, since RunStep strips that
// prefix to reuse the text in its UPDATE.
ScCondition ScFlow::StateScope(ScStep step)
{
    if (step == ScStep::PassOn)
        return {QStringLiteral("COALESCE(h.STATUS_CODE, '') IN ('PREPARE', '')"), {}};
    return {QStringLiteral("h.STATUS_CODE = '2'"), {}};
}

// `stateSql` must hold no placeholders, as no values are returned for it. The due date comes first
// in the values because its placeholder stands in the SELECT part, ahead of the run and department
// conditions.
QPair<QString, QVariantList> ScFlow::ListQuery(const QString& stateSql)
{
    const ScCondition run = RunScope();
    const ScCondition dept = DeptScope(true);
    const QString sql = QStringLiteral("SELECT h.*, CASE WHEN EXISTS (SELECT 1 FROM SC_LINE_ALL l WHERE l.HEADER_ID = h.ID "
                                       "AND l.POR_RECEIVE_DATE <= %1) THEN 'Y' ELSE 'N' END AS DUE "
                                       "FROM SC_HEADERS_ALL h WHERE (%2) AND (%3) AND (%4)")
                            .arg(conn_.dialect().addDays(QStringLiteral("?"), QStringLiteral("COALESCE(l.FULL_LEAD_TIME, 0)")),
                                 stateSql, run.sql, dept.sql);
    // With a session day of 100 the limit is 100.6 plus the lead time: a line to be received on
    // day 110 with 10 days of lead time is due (110 <= 110.6), with 9 days it is not (110 >
    // 109.6).
    const QVariant due = conn_.dialect().bindValue(db::FromDayNumber(dm_.GlobalParams().GetToday() + 0.6));
    return {sql, QVariantList{due} + run.values + dept.values};
}

// SUM over no lines gives NULL, which reads as 0, so an order without lines totals 0 and 0.
QPair<double, double> ScFlow::LineTotals(int headerId)
{
    db::Query q = conn_.query(QStringLiteral("SELECT SUM(UNIT_PRICE * QUANTITY_COMMITTED), SUM(UNIT_PRICE_TAX * QUANTITY_COMMITTED) "
                                             "FROM SC_LINE_ALL WHERE HEADER_ID = ?"),
                              {headerId});
    if (!q.next())
        return {0, 0};
    return {q.value(0).toDouble(), q.value(1).toDouble()};
}

int ScFlow::CountTicked(ScStep step)
{
    const ScCondition state = StateScope(step);
    const ScCondition run = RunScope();
    return conn_
        .scalar(QStringLiteral("SELECT COUNT(*) FROM SC_HEADERS_ALL h WHERE %1 AND h.opState = 'Y' AND %2")
                    .arg(state.sql, run.sql),
                run.values)
        .toInt();
}

// `ticked` and `moved` may differ: ticked orders of another department, not in `shown`, or no
// longer in the source state are counted or skipped without failing the rest. The state,
// department, stamp and counter of an order are committed together.
ScStepResult ScFlow::RunStep(ScStep step, const QList<int>& shown)
{
    ScStepResult result;
    const TGlobalParams& gp = dm_.GlobalParams();
    QString target;
    // Kept for PassOn and Return. It decides the department when the flow letters lead from
    // preparation straight to 4: the order then goes to the confirmation department, not the print
    // department.
    ScReachedBy by = ScReachedBy::Preparation;
    switch (step) {
    case ScStep::PassOn:
        target = NextState(QStringLiteral("A"));
        break;
    case ScStep::Approve:
        target = QStringLiteral("4"); // whatever the flow letters say
        by = ScReachedBy::Approval;
        break;
    case ScStep::Return:
        target = ScPrepare;
        break;
    }
    // The department is read inside the UPDATE from each order's own vendor, so one statement text
    // serves the whole batch.
    const QString column = DeptColumn(target, by);
    const QString dept = column.isEmpty()
        ? QStringLiteral("''")
        : QStringLiteral("(SELECT d.%1 FROM VENDOR_Detail d WHERE d.id = SC_HEADERS_ALL.VENDOR_ID)").arg(column);
    QString stamp;
    QVariantList stampValues;
    // The values must follow the order of the placeholders in `stamp`, as they are bound between
    // the target state and the id. The server time is read once, so all orders approved together
    // carry the same time. A return leaves the earlier stamps as they are.
    if (step == ScStep::PassOn) {
        stamp = QStringLiteral(", BuyerName = ?");
        stampValues << gp.GetUserName().left(50);
    } else if (step == ScStep::Approve) {
        stamp = QStringLiteral(", Audit2_code = ?, Audit2_Name = ?, Audit2_date = ?");
        stampValues << gp.GetUserCode().left(20) << gp.GetUserName() << conn_.serverNow();
    }
    const QString code = WorkCode(target);

    db::Transaction tx(conn_);
    result.ticked = CountTicked(step);
    if (result.ticked == 0)
        return result;
    const ScCondition state = StateScope(step);
    const ScCondition run = RunScope();
    const ScCondition deptScope = DeptScope(false);
    // Collected before any update, with the dialect's row-lock clause, and in id order, so that
    // the orders are worked through in a fixed sequence.
    QList<int> ticked;
    {
        db::Query q = conn_.query(QStringLiteral("SELECT h.id FROM SC_HEADERS_ALL h WHERE %1 AND h.opState = 'Y' "
                                                 "AND %2 AND (%3) ORDER BY h.id")
                                          .arg(state.sql, run.sql, deptScope.sql)
                                      + conn_.dialect().forUpdate(),
                                  run.values + deptScope.values);
        // The tick is stored in the database, so another client may have set it after this list
        // was loaded; an order the operator did not see is not moved.
        while (q.next())
            if (const int id = q.integer(QStringLiteral("id")); shown.contains(id))
                ticked << id;
    }
    // Sent back, such an order can be mended; passed on or approved, it is refused whole.
    if (step != ScStep::Return)
        RefuseNegativeLines(conn_, dm_, "SC_HEADERS_ALL", "SC_LINE_ALL", ticked);
    // The UPDATE has no alias, so the prefix is dropped and the source state is tested again as
    // the order is written.
    const QString from = QString(state.sql).replace(QStringLiteral("h."), QString());
    for (const int id : ticked) {
        const int moved = conn_.exec(QStringLiteral("UPDATE SC_HEADERS_ALL SET STATUS_CODE = ?, EditDept = %1%2 "
                                                    "WHERE id = ? AND %3")
                                         .arg(dept, stamp, from),
                                     QVariantList{target} + stampValues + QVariantList{id});
        // The order has left its source state: it is skipped, and no counter is raised for it.
        if (moved != 1)
            continue;
        ++result.moved;
        // Read back because the department was worked out inside the UPDATE; the counter goes to
        // the one actually stored.
        const QString newDept =
            db::TrimmedText(conn_.scalar(QStringLiteral("SELECT EditDept FROM SC_HEADERS_ALL WHERE id = ?"), {id}));
        RaiseWork(code, newDept);
    }
    tx.commit();
    return result;
}

// The COALESCE calls and the IS NOT NULL test keep NOT from meeting a NULL, which would spare the
// order by accident: a manual order without a creation date is deleted. The day is a half-open
// range, so any time of the session date counts and midnight of the next does not.
int ScFlow::DeleteEmptyOrders()
{
    const QDateTime day = TdmUpdata::StartOfDay(dm_.Today());
    return conn_.exec(QStringLiteral("DELETE FROM SC_HEADERS_ALL WHERE NOT EXISTS (SELECT 1 FROM SC_LINE_ALL l "
                                     "WHERE l.HEADER_ID = SC_HEADERS_ALL.id) AND NOT (COALESCE(FROM_TYPE_LOOKUP_CODE, '') = 'HAND' "
                                     "AND COALESCE(STATUS_CODE, '') = 'PREPARE' AND CREATION_DATE IS NOT NULL "
                                     "AND CREATION_DATE >= ? AND CREATION_DATE < ?)"),
                      {day, day.addDays(1)});
}

int ScFlow::CleanUpForConfirmation()
{
    db::Transaction tx(conn_);
    // Lines go first, so that an order whose lines were all at 0 is already empty when the second
    // statement looks for it: two such lines and their order make 3. An unset quantity counts as
    // 0.
    int n = conn_.exec(QStringLiteral("DELETE FROM SC_LINE_ALL WHERE COALESCE(QUANTITY_COMMITTED, 0) = 0 AND EXISTS "
                                      "(SELECT 1 FROM SC_HEADERS_ALL h WHERE h.id = SC_LINE_ALL.HEADER_ID AND h.STATUS_CODE = '4')"));
    n += conn_.exec(QStringLiteral("DELETE FROM SC_HEADERS_ALL WHERE STATUS_CODE = '4' AND NOT EXISTS "
                                   "(SELECT 1 FROM SC_LINE_ALL l WHERE l.HEADER_ID = SC_HEADERS_ALL.id)"));
    tx.commit();
    return n;
}

} // namespace tarn::purchasing
