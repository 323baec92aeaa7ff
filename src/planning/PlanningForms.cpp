/*
 * Hands the registry one entry per planning form, each pairing the form's class name with a
 * factory that takes the data module and a parent widget; no form is constructed here directly.
 * Forms that have a menu code go in through Register, while two that other windows open go in
 * through RegisterClass with the class name alone. TfrmCrpCalculate goes in twice, once for each
 * of its two menu codes, with the same factory. That factory receives only the data module and the
 * parent, so it cannot pass on which code was used.
 */
#include "planning/PlanningForms.h"
#include "planning/apsbench/TfrmWip_TechQry.h"
#include "planning/apsbench/Tfrm_PlanWipTime.h"
#include "planning/capacity/TfrmCrpCalculate.h"
#include "planning/demand/TfrmInddemand.h"
#include "planning/demand/TfrmMps_plan.h"
#include "planning/demand/TfrmOm_Plan.h"
#include "planning/monitor/TSupplyMonitor.h"
#include "planning/monitor/TfrmInvInOutDetail.h"
#include "planning/monitor/TfrmOmSoCtrl.h"
#include "planning/monitor/TfrmPlanCtrl.h"
#include "planning/monitor/TfrmWipCtrl.h"
#include "planning/inquiry/TfrmPLNQRYBOM.h"
#include "planning/inquiry/TfrmPlanNoAuditSoQry.h"
#include "planning/inquiry/TfrmQryItem_1.h"
#include "planning/inquiry/Tfrm_ItemSerchPDT.h"
#include "planning/purchase/Tfrm_MRP_PO_PLAN.h"
#include "planning/queries/TfrmPlan_MoQry.h"
#include "planning/queries/TfrmPlan_SOqry.h"
#include "planning/queries/TfrmPlan_WipSubItemQry.h"
#include "planning/queries/TfrmPlan_Wipqry.h"
#include "planning/purchase/Tfrm_MRP_SC_PLAN.h"
#include "planning/workbench/TfrmMrp_Plan.h"
#include "planning/workbench/TfrmSo_MrpQry.h"
#include "planning/workbench/Tfrm_CSMPlan.h"
#include "shared/FormRegistry.h"

namespace tarn::planning {

// A form listed here must offer MenuCode and ClassName as Latin-1 text and be constructible from a
// TdmUpdata reference and a QWidget pointer. The lambdas capture nothing, so no entry depends on a
// local of this function once it has returned. Nothing here checks for a code used twice or
// reports a failed registration. QString::fromLatin1 turns each byte into one character, so a code
// or class name with characters outside Latin-1 would arrive garbled and no longer match its
// lookup.
void RegisterForms(FormRegistry& registry)
{
    // The planners' queries of the period's purchase and subcontract orders and of the work
    // orders in production.
    registry.Register(QString::fromLatin1(TfrmPlan_Poqry::MenuCode),
                      FormOf(QString::fromLatin1(TfrmPlan_Poqry::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmPlan_Poqry(dm, parent); }));
    // The class is named three times per entry: for the menu code, for the class name and in the
    // factory. The compiler does not tie the three together, so an entry copied for a new form and
    // changed in only two places still builds, but then opens one class under another's name or
    // code. Change all three together.
    registry.Register(QString::fromLatin1(TfrmPlan_SOqry::MenuCode),
                      FormOf(QString::fromLatin1(TfrmPlan_SOqry::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmPlan_SOqry(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmPlan_Wipqry::MenuCode),
                      FormOf(QString::fromLatin1(TfrmPlan_Wipqry::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmPlan_Wipqry(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmPlan_MoQry::MenuCode),
                      FormOf(QString::fromLatin1(TfrmPlan_MoQry::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmPlan_MoQry(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmPlan_WipSubItemQry::MenuCode),
                      FormOf(QString::fromLatin1(TfrmPlan_WipSubItemQry::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmPlan_WipSubItemQry(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmInddemand::MenuCode),
                      FormOf(QString::fromLatin1(TfrmInddemand::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInddemand(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmOm_Plan::MenuCode),
                      FormOf(QString::fromLatin1(TfrmOm_Plan::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmOm_Plan(dm, parent); }));
    // The MRP workbench and its queries.
    registry.Register(QString::fromLatin1(TfrmMrp_Plan::MenuCode),
                      FormOf(QString::fromLatin1(TfrmMrp_Plan::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmMrp_Plan(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmSo_MrpQry::MenuCode),
                      FormOf(QString::fromLatin1(TfrmSo_MrpQry::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmSo_MrpQry(dm, parent); }));
    registry.Register(QString::fromLatin1(Tfrm_CSMPlan::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_CSMPlan::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_CSMPlan(dm, parent); }));
    // No include above is named after TfrmMps_plan_Multi, so its declaration arrives through a
    // header with a different name. The same holds for TfrmPlan_Poqry, Tfrm_PoCtrl and TfrmScCtrl.
    // Before dropping an include whose own class seems absent from this function, check whether it
    // declares one of these.
    registry.Register(QString::fromLatin1(TfrmMps_plan_Multi::MenuCode),
                      FormOf(QString::fromLatin1(TfrmMps_plan_Multi::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmMps_plan_Multi(dm, parent); }));
    registry.Register(QString::fromLatin1(Tfrm_MRP_PO_PLAN::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_MRP_PO_PLAN::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_MRP_PO_PLAN(dm, parent); }));
    registry.Register(QString::fromLatin1(Tfrm_MRP_SC_PLAN::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_MRP_SC_PLAN::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_MRP_SC_PLAN(dm, parent); }));
    // The follow-up monitors and the stock documents of an order they open.
    registry.Register(QString::fromLatin1(TfrmOmSoCtrl::MenuCode),
                      FormOf(QString::fromLatin1(TfrmOmSoCtrl::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmOmSoCtrl(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmPlanCtrl::MenuCode),
                      FormOf(QString::fromLatin1(TfrmPlanCtrl::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmPlanCtrl(dm, parent); }));
    registry.Register(QString::fromLatin1(Tfrm_PoCtrl::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_PoCtrl::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_PoCtrl(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmScCtrl::MenuCode),
                      FormOf(QString::fromLatin1(TfrmScCtrl::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmScCtrl(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmWipCtrl::MenuCode),
                      FormOf(QString::fromLatin1(TfrmWipCtrl::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWipCtrl(dm, parent); }));
    // RegisterClass gets no menu code, so the class name is the only key this entry supplies; code
    // that opens the form has to ask for exactly that name. It is also the one entry that states
    // its hosting, FormHosting::Window, where the others leave FormOf's third argument at its
    // default.
    registry.RegisterClass(FormOf(QString::fromLatin1(TfrmInvInOutDetail::ClassName),
                                  [](TdmUpdata& dm, QWidget* parent) { return new TfrmInvInOutDetail(dm, parent); },
                                  FormHosting::Window));
    // The planner's inquiries: an item's stock, supply and demand, where it is used, the
    // unaudited orders and what a quantity of a product would need.
    registry.Register(QString::fromLatin1(TfrmQryItem_1::MenuCode),
                      FormOf(QString::fromLatin1(TfrmQryItem_1::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmQryItem_1(dm, parent); }));
    registry.Register(QString::fromLatin1(Tfrm_ItemSerchPDT::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_ItemSerchPDT::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_ItemSerchPDT(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmPlanNoAuditSoQry::MenuCode),
                      FormOf(QString::fromLatin1(TfrmPlanNoAuditSoQry::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmPlanNoAuditSoQry(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmPLNQRYBOM::MenuCode),
                      FormOf(QString::fromLatin1(TfrmPLNQRYBOM::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmPLNQRYBOM(dm, parent); }));
    // The scheduling workbench and the equipment load it opens.
    registry.Register(QString::fromLatin1(Tfrm_PlanWipTime::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_PlanWipTime::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_PlanWipTime(dm, parent); }));
    // Here the factory is the class's own static Create instead of a lambda around the
    // constructor, so whatever it takes to build this form stays inside the class. Create must
    // keep a signature FormOf accepts. As with TfrmInvInOutDetail there is no menu code, only the
    // class name.
    registry.RegisterClass(FormOf(QString::fromLatin1(TfrmWip_TechQry::ClassName), &TfrmWip_TechQry::Create));
    // One form for the capacity load and the processing work list.
    for (const char* code : {TfrmCrpCalculate::MenuCode, TfrmCrpCalculate::TechMenuCode})
        registry.Register(QString::fromLatin1(code),
                          FormOf(QString::fromLatin1(TfrmCrpCalculate::ClassName),
                                 [](TdmUpdata& dm, QWidget* parent) { return new TfrmCrpCalculate(dm, parent); }));
}

} // namespace tarn::planning
