#include "DemoPurchaseOrderFlow.h"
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
    return conn
        .scalar(QStringLiteral("SELECT MIN(ID) FROM PO_HEADERS_ALL WHERE (MRP_ID = ? OR FROM_TYPE_LOOKUP_CODE = 'HAND') "
                               "AND VENDOR_CODE = ? AND COALESCE(FROM_TYPE_LOOKUP_CODE, '') = ?"),
                {run, vendor, hand ? QStringLiteral("HAND") : QString(QLatin1String(""))})
        .toInt();
}

// A second manual order of V001, for the last item of its price list.
void EnterManualOrder(TdmUpdata& dm)
{
    purchasing::PoNewOrderData order(dm, dm.Data_01());
    order.setInsertAllowed(true);
    order.createNew();
    if (!order.SetVendor(QStringLiteral("V001")) || order.VendorItems().isEmpty())
        return;
    order.SetBuyer(dm.Data_01().scalar(QStringLiteral("SELECT CODE FROM Detail WHERE ID = 3")).toString());
    order.header().setValue(0, QStringLiteral("COMMENTS"), QStringLiteral("补充安全库存"));
    const int row = order.appendLine();
    if (!order.SetLineItem(row, order.VendorItems().last().first).isEmpty())
        return;
    order.SetLineQuantity(row, 60);
    order.SetLineVendorItem(row);
    order.lines().setValue(row, QStringLiteral("POR_RECEIVE_DATE"), QDateTime(QDate(2024, 6, 10), QTime(0, 0)));
    if (const QString problem = order.validate(); !problem.isEmpty())
        throw std::runtime_error(problem.toStdString());
    order.save();
}

} // namespace

void AddDemoPurchaseOrderFlow(db::Connection& conn)
{
    const int run = conn.scalar(QStringLiteral("SELECT MAX(ID) FROM MRP_MAIN")).toInt();
    if (run <= 0
        || conn.scalar(QStringLiteral("SELECT COUNT(*) FROM PO_HEADERS_ALL WHERE MRP_ID = ? AND STATUS_CODE = 'PREPARE'"), {run})
                .toInt()
            == 0
        || conn.scalar(QStringLiteral("SELECT COUNT(*) FROM PO_HEADERS_ALL WHERE STATUS_CODE IN ('2', '3', '31', '4', '5')"))
                .toInt()
            > 0)
        return;
    // V001 imports: its orders need a customs declaration.
    conn.exec(QStringLiteral("UPDATE VENDOR_Detail SET ndCstDecl = 'Y' WHERE CODE = 'V001'"));

    LogOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, QDateTime(QDate(2024, 5, 21), QTime(10, 0)));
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
    EnterManualOrder(dm);

    db::Connection& c = dm.Data_01();
    const int v001 = OrderOf(c, run, QStringLiteral("V001"), false);
    const int v002 = OrderOf(c, run, QStringLiteral("V002"), false);
    // The buyer's first manual order, and the one entered now.
    const int v001Hand = OrderOf(c, run, QStringLiteral("V001"), true);
    const int v001Hand2 = c.scalar(QStringLiteral("SELECT MAX(ID) FROM PO_HEADERS_ALL WHERE FROM_TYPE_LOOKUP_CODE = 'HAND'")).toInt();
    // Every order prepared goes to the audit.
    c.exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET opState = 'Y' WHERE STATUS_CODE = 'PREPARE'"));
    purchasing::PoPrepare(dm).Continue(c);

    PoFlow flow(dm, c);
    flow.RunStep(PoStep::AuditContinue, QStringLiteral("2"), {v001, v001Hand, v002, v001Hand2});
    flow.RunStep(PoStep::Approve, QStringLiteral("3"), {v001, v001Hand, v001Hand2}); // the manual V001 order is held
    flow.RunStep(PoStep::Release, QStringLiteral("31"), {v001Hand2});
    if (v001 > 0)
        purchasing::PoConfirm(dm).Confirm(v001);
    // The list ticks are the operator's: none is left set for the next step.
    c.exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET opState = 'N' WHERE STATUS_CODE IN ('2', '3', '31', '4', '5')"));
}

} // namespace tarn
