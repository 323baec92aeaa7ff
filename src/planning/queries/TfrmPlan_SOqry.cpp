/*
 * Adapts the purchase order query form to subcontract orders: the constructor passes the order
 * kind, and the overrides replace the state hint, printing and template design. Printing needs a
 * current order, loads its header and lines, and lets the header's tax flag pick the template.
 * Designing asks the user for the template and uses the current order's lines only when they load.
 */
#include "planning/queries/TfrmPlan_SOqry.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/os/Operator.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"

namespace tarn::planning {

TfrmPlan_SOqry::TfrmPlan_SOqry(TdmUpdata& dm, QWidget* parent) : TfrmPlan_Poqry(dm, TPlanOrderQuery::Kind::Subcontract, parent)
{
    setObjectName(QStringLiteral("frmPlan_SOqry"));
    setWindowTitle(QStringLiteral("计划外协订单查询"));
}

QString TfrmPlan_SOqry::StateHint() const
{
    return dm().GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG06"));
}

void TfrmPlan_SOqry::btnPrintClick()
{
    const int order = currentOrder();
    if (order <= 0) {
        op().showMessage(dm().GetMsg(QStringLiteral("frmPO_Firm"), QStringLiteral("MSG03")));
        return;
    }
    db::DataSet header, lines;
    const BoundQuery h = TPlanOrderQuery::SubcontractPrintHeader(order);
    const BoundQuery l = TPlanOrderQuery::SubcontractPrintLines(order);
    // One guard covers both loads, so a failure in either returns before a report is shown with
    // half its data.
    if (!guarded([&] {
            header.load(dm().Data_01(), h.sql, h.values);
            lines.load(dm().Data_01(), l.sql, l.values);
        }))
        return;
    const QVariant flag = header.rowCount() > 0 ? header.value(0, QStringLiteral("Print_Order_tax")) : QVariant();
    dm().Shell().ShowMasterDetailReport(header, lines, ShellServices::BandReport, TPlanOrderQuery::SubcontractTemplate(flag));
}

void TfrmPlan_SOqry::btnPrnDesignClick()
{
    const bool tax = op().confirm(dm().GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG05")));
    const int order = currentOrder();
    db::DataSet lines;
    const BoundQuery l = TPlanOrderQuery::SubcontractPrintLines(order);
    // The test on the order comes first, so no query runs without one; the designer still opens,
    // with a null data set.
    const bool loaded = order > 0 && guarded([&] { lines.load(dm().Data_01(), l.sql, l.values); });
    dm().Shell().DesignReport(QString::fromLatin1(tax ? TPlanOrderQuery::ScTemplateTax : TPlanOrderQuery::ScTemplate),
                              ShellServices::BandReport, loaded ? &lines : nullptr);
}

} // namespace tarn::planning
