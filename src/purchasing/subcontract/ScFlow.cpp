#include "purchasing/subcontract/ScFlow.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::purchasing {

namespace {

const QString ScPrepare = QStringLiteral("PREPARE");

// The action names of TdmUpdata's flow-department look-up with their columns.
struct ScDeptOf {
    const char* action;
    const char* column;
};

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

void ScFlow::RaiseWork(const QString& code, const QString& dept, int count)
{
    if (code.isEmpty())
        return;
    if (dm_.GlobalParams().GetSys400001() && !dept.trimmed().isEmpty())
        dm_.IncDeptWorkNum(conn_, code, dept.trimmed(), count);
    else
        dm_.IncMenuWorkNum(conn_, code, count);
}

void ScFlow::RaiseCreated(const QString& code, const QString& dept, int count)
{
    if (code.isEmpty())
        return;
    if (!dept.trimmed().isEmpty())
        dm_.IncDeptWorkNum(conn_, code, dept.trimmed(), count);
    else
        dm_.IncMenuWorkNum(conn_, code, count);
}

double ScFlow::NdBack(double sent, double extra, double used, double loss)
{
    return sent + extra - used - loss;
}

int ScFlow::StoreNdBack(int lineId)
{
    return conn_.exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_NdBack = COALESCE(QTY_ALLOTED, 0) + COALESCE(Qty_add, 0) "
                                     "- COALESCE(QTY_used, 0) - COALESCE(QTY_UsedInworkAdd, 0) WHERE WIP_ID = ? AND dept_id = -9"),
                      {lineId});
}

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
    int n = conn_.exec(QStringLiteral("DELETE FROM SC_LINE_ALL WHERE COALESCE(QUANTITY_COMMITTED, 0) = 0 AND EXISTS "
                                      "(SELECT 1 FROM SC_HEADERS_ALL h WHERE h.id = SC_LINE_ALL.HEADER_ID AND h.STATUS_CODE = '4')"));
    n += conn_.exec(QStringLiteral("DELETE FROM SC_HEADERS_ALL WHERE STATUS_CODE = '4' AND NOT EXISTS "
                                   "(SELECT 1 FROM SC_LINE_ALL l WHERE l.HEADER_ID = SC_HEADERS_ALL.id)"));
    tx.commit();
    return n;
}

} // namespace tarn::purchasing
