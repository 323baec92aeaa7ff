/*
 * Turns the open subcontract requirements of the latest run into stored suggestions per vendor.
 * Lines, quotas and order history are gathered into one input, SplitAmongVendors computes the plan
 * from it, and WritePlan stores that under the session's user and time.
 */
#include "DemoSubcontractSplit.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "planning/purchase/PlanGeneration.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "shared/Tdm_MRP.h"
#include <QDir>

namespace tarn {

void AddDemoSubcontractSplit(db::Connection& conn)
{
    const planning::PlanKind kind = planning::PlanKind::Subcontract();
    const int run = conn.scalar(QStringLiteral("SELECT MAX(ID) FROM MRP_MAIN")).toInt();
    if (run <= 0
        || conn.scalar(QStringLiteral("SELECT COUNT(*) FROM SC_Requisition_ALL WHERE MRP_MAIN_ID = ?"), {run}).toInt() > 0)
        return;
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, DemoDays(conn).at(-2, 10)); // the day of the run
    db::Connection& c = dm.Data_01();

    // What the button does: the open lines, the quotas and the history, split and written.
    planning::PlanInput in;
    in.sessionNow = dm.Today();
    in.plainSizing = kind.subcontract;
    in.lines = planning::PlanInput::LoadLines(c, kind, run, true);
    if (in.lines.empty())
        return;
    Tdm_MRP mrp(dm);
    // Both data sets must be opened before takeQuotas and takeHistory read them.
    mrp.OpenItemAllot(c);
    mrp.OpenScHistory(c);
    in.takeQuotas(mrp.qryItemAllot);
    in.takeHistory(mrp.qry_sc_before, mrp.qry_sc_ven_bef);
    planning::PlanSession session;
    session.sessionNow = dm.Today();
    session.userName = QStringLiteral("李四");
    TdmUpdata* module = &dm;
    const QString workCode = kind.workCode;
    // The callback keeps a pointer to dm, so dm has to live until WritePlan returns; the work code
    // is copied into it.
    session.raiseWork = [module, workCode](db::Connection& w) { module->IncMenuWorkNum(w, workCode); };
    planning::WritePlan(c, kind, run, planning::SplitAmongVendors(in), session);
}

} // namespace tarn
