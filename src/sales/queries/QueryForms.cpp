/*
 * Ties the menu code of four query windows to a factory that builds the window on demand.
 */
#include "sales/queries/QueryForms.h"
#include "sales/queries/TfrmOmConsumerItemqry.h"
#include "sales/queries/TfrmOmConsumerOrderqry.h"
#include "sales/queries/TfrmPlanAuditNoEndSoQry_New.h"
#include "sales/queries/TfrmSo_NoSendQry_New.h"
#include "shared/FormRegistry.h"

namespace tarn::sales {

namespace {

// Form must offer MenuCode and ClassName as Latin-1 text and a constructor taking (TdmUpdata&,
// QWidget*); a class without them fails to compile here, not at run time.
template <class Form>
void RegisterQuery(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(Form::MenuCode),
                      FormOf(QString::fromLatin1(Form::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Form(dm, parent); }));
}

} // namespace

void RegisterQueryForms(FormRegistry& registry)
{
    RegisterQuery<TfrmOmConsumerOrderqry>(registry);
    RegisterQuery<TfrmOmConsumerItemqry>(registry);
    RegisterQuery<TfrmPlanAuditNoEndSoQry_New>(registry);
    RegisterQuery<TfrmSo_NoSendQry_New>(registry);
}

} // namespace tarn::sales
