/*
 * Ties each subcontract form's menu code to a factory, so the registry can create the form later
 * from a TdmUpdata and a parent.
 */
#include "purchasing/subcontract/SubcontractForms.h"
#include "purchasing/subcontract/TfrmScPR_New.h"
#include "purchasing/subcontract/flow/TfrmSC_FIRM_Cds.h"
#include "purchasing/subcontract/flow/TfrmSC_PrepareCds.h"
#include "purchasing/subcontract/flow/Tfrm_SCTECHPRN.h"
#include "purchasing/subcontract/receipt/TfrmInv_In_SC_New.h"
#include "shared/FormRegistry.h"

namespace tarn::purchasing {

namespace {

// Form must offer static MenuCode and ClassName strings and a constructor taking (TdmUpdata&,
// QWidget*); a form without them fails to compile here.
template <class Form>
void Add(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(Form::MenuCode),
                      FormOf(QString::fromLatin1(Form::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Form(dm, parent); }));
}

} // namespace

void RegisterSubcontractForms(FormRegistry& registry)
{
    Add<TfrmScPR_New>(registry);
    Add<TfrmSC_PrepareCds>(registry);
    Add<TfrmSC_APPROVE_Cds>(registry);
    Add<TfrmSC_FIRM_Cds>(registry);
    Add<Tfrm_SCTECHPRN>(registry);
    Add<TfrmInv_In_SC_New>(registry);
}

} // namespace tarn::purchasing
