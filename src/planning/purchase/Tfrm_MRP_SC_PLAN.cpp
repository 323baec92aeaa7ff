/*
 * Turns the purchase plan form into the subcontract plan by overriding the points where the two
 * differ. The constructor passes the subcontract plan kind to the base, then rewords or hides the
 * controls the base has built. The overrides feed the plan its subcontract history, supply the
 * subcontract hand dialog, word the quota messages and refresh the menu count on closing.
 */
#include "planning/purchase/Tfrm_MRP_SC_PLAN.h"
#include "planning/purchase/TfrmPlanSCRHand.h"
#include "shared/Tdm_MRP.h"
#include "shared/TdmUpdata.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QToolButton>

namespace tarn::planning {

Tfrm_MRP_SC_PLAN::Tfrm_MRP_SC_PLAN(TdmUpdata& dm, QWidget* parent) : Tfrm_MRP_PO_PLAN(dm, PlanKind::Subcontract(), parent)
{
    setObjectName(QStringLiteral("frm_MRP_SC_PLAN"));
    setWindowTitle(QStringLiteral("外协计划"));
    btn_OK->setText(QStringLiteral("生成建议SC"));
    btnHandPR->setText(QStringLiteral("增加外协"));
    exportButton()->setToolTip(QStringLiteral("输出选择的外协计划"));
    chkHaveToPo->setToolTip(QStringLiteral("只显示未生成建议PO的外协计划(选)"));
    chkHaveToPo->setText(QStringLiteral("只显示未生成建议SC的外协计划"));
    // Subcontract lines never come from the reorder point.
    BitBtn1->setVisible(false);
    btn_prAddDel->setVisible(false);
    BitBtn1->setEnabled(false);
    btn_prAddDel->setEnabled(false);
}

// Both queries are opened before input takes their rows, and all of it happens here because mrp is
// a local that ends with this call.
void Tfrm_MRP_SC_PLAN::loadQuotasAndHistory(db::Connection& conn, PlanInput& input)
{
    Tdm_MRP mrp(Dm());
    mrp.OpenItemAllot(conn);
    mrp.OpenScHistory(conn);
    input.takeQuotas(mrp.qryItemAllot);
    input.takeHistory(mrp.qry_sc_before, mrp.qry_sc_ven_bef);
}

// Each call builds a new dialog that the caller owns, with the latest run read at that moment.
std::unique_ptr<TfrmPlanPRHand> Tfrm_MRP_SC_PLAN::HandDialog()
{
    return std::make_unique<TfrmPlanSCRHand>(Dm(), kind_, latestRun(), SourceType(), this);
}

QString Tfrm_MRP_SC_PLAN::ExpiredQuestion(const PlanLine& line, const PlanQuota& q) const
{
    return QStringLiteral("ITEM：") + line.itemName + Msg("MSG11") + q.vendorCode + QLatin1Char(' ') + q.vendorName + Msg("MSG12");
}

QString Tfrm_MRP_SC_PLAN::ZeroShareText(const PlanQuota& q) const
{
    return Msg("MSG04") + q.vendorCode + Msg("MSG05");
}

QString Tfrm_MRP_SC_PLAN::ZeroShareLogText(const PlanLine& line) const
{
    return QStringLiteral("ITEM：") + line.itemCode + Msg("MSG06");
}

QString Tfrm_MRP_SC_PLAN::MissingQuotaText() const
{
    return QStringLiteral("有些物料没有定义外协商，请稍后导出到excel,整理格式后在供应商基本信息中导入到某个外协商物料中");
}

void Tfrm_MRP_SC_PLAN::closeEvent(QCloseEvent* event)
{
    // The base recounts its own menu code; this form recounts SCPLAN.
    ui::ListForm::closeEvent(event);
    // A refused close leaves the form open, so the count is refreshed only once the event is
    // accepted.
    if (event->isAccepted())
        guarded([&] { Dm().RecountWorkNum(QString::fromLatin1(MenuCode)); });
}

} // namespace tarn::planning
