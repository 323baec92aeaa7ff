/*
 * Fills the client's form registry with the base-data and engineering forms. Each entry pairs a
 * class name with a function that creates the form, stored under the form's menu code or, for the
 * item search, by class alone. No form is built during registration; that waits until the stored
 * function is called with the data module and a parent. Most forms go through one template, while
 * those with another hosting or a step after opening assemble their entry by hand.
 */
#include "basedata/BasedataForms.h"
#include "basedata/warehouses/TFSetupWarehouse.h"
#include "basedata/boms/TfrmBomBase.h"
#include "basedata/boms/TfrmBomPdt.h"
#include "basedata/items/TfrmElevBaseInfo.h"
#include "basedata/items/TfrmFindItemCode.h"
#include "basedata/items/TfrmWipToSCPo.h"
#include "basedata/codes/TfrmBaseUnit.h"
#include "basedata/personnel/TfrmHRForms.h"
#include "basedata/personnel/TfrmHRPSNINF.h"
#include "basedata/items/TfrmItemTech_2.h"
#include "basedata/codes/TfrmStandard.h"
#include "basedata/equipment/Tfrmtv_DeptCALENDAR.h"
#include "basedata/equipment/Tfrmtv_DeptOp.h"
#include "basedata/routings/TfrmStdTechnics.h"
#include "basedata/routings/TfrnTechTieAdd.h"
#include "basedata/routings/TfrmTechnics.h"
#include "basedata/items/Tfrm_ItemNewCreate.h"
#include "basedata/equipment/Tfrmtv_DeptEquip.h"
#include "shared/FormRegistry.h"

namespace tarn::basedata {

namespace {

// Form must offer the Latin-1 constants MenuCode and ClassName and a constructor taking
// (TdmUpdata&, QWidget*); a class without them fails to compile here. The creating lambda captures
// nothing, so it can be called long after registration without relying on anything from this call.
template <class Form>
void RegisterForm(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(Form::MenuCode),
                      FormOf(QString::fromLatin1(Form::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Form(dm, parent); }));
}

} // namespace

void RegisterForms(FormRegistry& registry)
{
    RegisterForm<TfrmBaseUnit>(registry);
    RegisterForm<TfrmStandard>(registry);
    RegisterForm<TfrmStdTechnics>(registry);
    RegisterForm<TfrnTechTieAdd>(registry);
    RegisterForm<TFSetupWarehouse>(registry);
    RegisterForm<Tfrmtv_DeptCALENDAR>(registry);
    RegisterForm<Tfrmtv_DeptOp>(registry);
    RegisterForm<TfrmTechnics>(registry);
    // The item master is a window of its own.
    registry.Register(QString::fromLatin1(Tfrm_ItemNewCreate::MenuCode),
                      FormOf(QString::fromLatin1(Tfrm_ItemNewCreate::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_ItemNewCreate(dm, parent); },
                             FormHosting::Window));
    RegisterForm<TfrmItemTech_2>(registry);
    // Personnel.
    RegisterForm<TfrmHRPSNINF>(registry);
    RegisterForm<TfrmHR_dept>(registry);
    RegisterForm<TfrmHROTHINF>(registry);
    RegisterForm<Tfrm_HRPSQRY>(registry);
    // Equipment.
    RegisterForm<Tfrmtv_DeptEquip>(registry);
    // The engineering BOM decides its edit mode from the rights of each opening.
    FormEntry bom = FormOf(QString::fromLatin1(TfrmBomBase::ClassName),
                           [](TdmUpdata& dm, QWidget* parent) { return new TfrmBomBase(dm, parent); });
    // The hook receives a plain QWidget, while ApplyEditRights belongs to the concrete form, hence
    // the cast. For a widget of another class qobject_cast gives null and the hook does nothing.
    bom.afterOpen = [](QWidget& form) {
        if (auto* bomForm = qobject_cast<TfrmBomBase*>(&form))
            bomForm->ApplyEditRights();
    };
    registry.Register(QString::fromLatin1(TfrmBomBase::MenuCode), bom);
    // The product BOM takes its drag, memo and inspector rights after each opening.
    FormEntry pdt = FormOf(QString::fromLatin1(TfrmBomPdt::ClassName),
                           [](TdmUpdata& dm, QWidget* parent) { return new TfrmBomPdt(dm, parent); });
    // Kept out of the constructor, so that the rights are taken by the hook and not fixed when the
    // form is built.
    pdt.afterOpen = [](QWidget& form) {
        if (auto* pdtForm = qobject_cast<TfrmBomPdt*>(&form))
            pdtForm->ApplyRights();
    };
    registry.Register(QString::fromLatin1(TfrmBomPdt::MenuCode), pdt);
    RegisterForm<TfrmWipToSCPo>(registry);
    RegisterForm<TfrmElevBaseInfo>(registry);
    // The item search, opened by class (the main window's "查询ITEM编码" and other forms).
    registry.RegisterClass(FormOf(QString::fromLatin1(TfrmFindItemCode::ClassName),
                                  [](TdmUpdata& dm, QWidget* parent) { return new TfrmFindItemCode(dm, parent); }));
}

} // namespace tarn::basedata
