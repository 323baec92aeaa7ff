/*
 * Puts the six forms of the order flow into the form registry, each under its menu code together
 * with a function that creates the form.
 */
#include "purchasing/orders/flow/FlowForms.h"
#include "purchasing/orders/flow/TfrmCTLPOQRY.h"
#include "purchasing/orders/flow/TfrmPO_APPROVE.h"
#include "purchasing/orders/flow/TfrmPO_Firm.h"
#include "purchasing/orders/flow/TfrmPO_InInfo.h"
#include "shared/FormRegistry.h"

namespace tarn::purchasing {

namespace {

// Form must have a static MenuCode and ClassName and a public constructor taking the data module
// and the parent.
template <class Form>
void Add(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(Form::MenuCode),
                      FormOf(QString::fromLatin1(Form::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Form(dm, parent); }));
}

} // namespace

void RegisterOrderFlowForms(FormRegistry& registry)
{
    Add<TfrmPO_APPROVE>(registry);
    Add<TfrmPO_APPROVE2>(registry);
    Add<TfrmPo_Qty_Ctrl>(registry);
    Add<TfrmCTLPOQRY>(registry);
    Add<TfrmPO_Firm>(registry);
    Add<TfrmPO_InInfo>(registry);
}

} // namespace tarn::purchasing
