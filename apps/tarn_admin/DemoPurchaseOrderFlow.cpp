/*
 * Moves the latest run's orders of V001 and V002, with three manual orders of V001 entered here,
 * through the purchase flow so that they stop at different states. The function checks the run,
 * prepares a module with its operator and parameters, collects the order keys, then calls
 * PoPrepare, PoFlow and PoConfirm in that order. The opState ticks on the order headers are set
 * before the first of these steps and cleared after the last.
 */
#include "DemoPurchaseOrderFlow.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "purchasing/orders/PoConfirm.h"
#include "purchasing/orders/PoFlow.h"
#include "purchasing/orders/PoNewOrderData.h"
#include "purchasing/orders/PoPrepare.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <stdexcept>

namespace tarn {

namespace {

using purchasing::PoFlow;
using purchasing::PoStep;

// The run's order of a vendor, manual or made from the plan; 0 when there is none.
int OrderOf(db::Connection& conn, int run, const QString& vendor, bool hand)
{
    // MIN(ID) over no rows is NULL, which toInt turns into the 0 for "none". Because of the OR,
    // manual orders match whatever run they carry, while orders from the plan must belong to this
    // run.
    return conn
        .scalar(QStringLiteral("SELECT MIN(ID) FROM PO_HEADERS_ALL WHERE (MRP_ID = ? OR FROM_TYPE_LOOKUP_CODE = 'HAND') "
                               "AND VENDOR_CODE = ? AND COALESCE(FROM_TYPE_LOOKUP_CODE, '') = ?"),
                {run, vendor, hand ? QStringLiteral("HAND") : QString(QLatin1String(""))})
        .toInt();
}

// A manual order of V001 for an item of its price list; its key.
int EnterManualOrder(TdmUpdata& dm, int item, double qty, const QString& note)
{
    purchasing::PoNewOrderData order(dm, dm.Data_01());
    order.setInsertAllowed(true);
    order.createNew();
    // Leaving here comes before save, so the caller gets 0 and no order is stored. The check for
    // an empty list also keeps the modulo below from dividing by zero.
    if (!order.SetVendor(QStringLiteral("V001")) || order.VendorItems().isEmpty())
        return 0;
    order.SetBuyer(dm.Data_01().scalar(QStringLiteral("SELECT CODE FROM Detail WHERE ID = 3")).toString());
    order.header().setValue(0, QStringLiteral("COMMENTS"), note);
    const int row = order.appendLine();
    const auto items = order.VendorItems();
    // The index wraps around the price list: with one item in it, item 1 becomes 1 % 1 = 0 and
    // takes the same item as item 0. A text returned by SetLineItem means the item was refused.
    if (!order.SetLineItem(row, items.at(item % items.size()).first).isEmpty())
        return 0;
    order.SetLineQuantity(row, qty);
    order.SetLineVendorItem(row);
    order.lines().setValue(row, QStringLiteral("POR_RECEIVE_DATE"), QDateTime(dm.TodayDateOnly().addDays(20), QTime(0, 0)));
    // Unlike a missing vendor or item, a failed validation ends the whole step with an exception.
    if (const QString problem = order.validate(); !problem.isEmpty())
        throw std::runtime_error(problem.toStdString());
    order.save();
    // The new key is read back as the highest manual one, which holds only while nothing else
    // enters manual orders in between.
    return dm.Data_01().scalar(QStringLiteral("SELECT MAX(ID) FROM PO_HEADERS_ALL WHERE FROM_TYPE_LOOKUP_CODE = 'HAND'")).toInt();
}

} // namespace

void AddDemoPurchaseOrderFlow(db::Connection& conn)
{
    const DemoDays days(conn);
    const int run = conn.scalar(QStringLiteral("SELECT MAX(ID) FROM MRP_MAIN")).toInt();
    // The second count is what stops a repeat: V003's order stays in PREPARE, so the first count
    // alone would let the step run again.
    if (run <= 0
        || conn.scalar(QStringLiteral("SELECT COUNT(*) FROM PO_HEADERS_ALL WHERE MRP_ID = ? AND STATUS_CODE = 'PREPARE'"), {run})
                .toInt()
            == 0
        || conn.scalar(QStringLiteral("SELECT COUNT(*) FROM PO_HEADERS_ALL WHERE MRP_ID = ? AND STATUS_CODE IN ('2', '3', '31', '4', '5')"),
                       {run})
                .toInt()
            > 0)
        return;
    // V001 imports: its orders need a customs declaration.
    conn.exec(QStringLiteral("UPDATE VENDOR_Detail SET ndCstDecl = 'Y' WHERE CODE = 'V001'"));

    // Declared before the module that is built on it, so it is destroyed after the module.
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(-1, 10));
    dm.LoadSysParams();
    TGlobalParams& gp = dm.GlobalParams();
    gp.SetUserName(dm.Data_01().scalar(QStringLiteral("SELECT NAME FROM Detail WHERE ID = 3")).toString());
    gp.SetUserCode(dm.Data_01().scalar(QStringLiteral("SELECT CODE FROM Detail WHERE ID = 3")).toString());
    gp.SetUserID(3);
    gp.SetDeptCode({});
    // The full flow with the quantity control and customs declarations.
    gp.SetSys401020Text(QStringLiteral("ABCD"));
    gp.SetSys401025(true);
    gp.SetSys761001(true);
    db::Connection& c = dm.Data_01();
    const int v001 = OrderOf(c, run, QStringLiteral("V001"), false);
    const int v002 = OrderOf(c, run, QStringLiteral("V002"), false);
    const int held = EnterManualOrder(dm, 0, 40, QStringLiteral("紧急补货"));
    const int released = EnterManualOrder(dm, 1, 30, QStringLiteral("新供方试用"));
    const int approving = EnterManualOrder(dm, 0, 15, QStringLiteral("备用件"));
    // These go to the audit; V003's order and the buyer's first manual order stay in preparation.
    c.exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET opState = 'Y' WHERE ID IN (?, ?, ?, ?, ?)"),
           {v001, v002, held, released, approving});
    // Continue is given no keys, so the ticks must be set before this call.
    purchasing::PoPrepare(dm).Continue(c);

    // Each list is a part of the one before: V002's order is left out of the audit, approving out
    // of the approval, held out of the release, and each stays where it had got to.
    PoFlow flow(dm, c);
    flow.RunStep(PoStep::AuditContinue, QStringLiteral("2"), {v001, held, released, approving});
    flow.RunStep(PoStep::Approve, QStringLiteral("3"), {v001, held, released}); // the manual ones are held
    flow.RunStep(PoStep::Release, QStringLiteral("31"), {released});
    if (v001 > 0)
        purchasing::PoConfirm(dm).Confirm(v001);
    // The list ticks are the operator's: none is left set for the next step.
    c.exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET opState = 'N' WHERE MRP_ID = ? AND STATUS_CODE IN ('2', '3', '31', '4', '5')"), {run});
}

} // namespace tarn
