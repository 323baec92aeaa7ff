#include "basedata/BasedataForms.h"
#include "basedata/TFSetupWarehouse.h"
#include "basedata/TfrmBaseUnit.h"
#include "basedata/TfrmHRForms.h"
#include "basedata/TfrmHRPSNINF.h"
#include "basedata/TfrmStandard.h"
#include "shared/FormRegistry.h"

namespace tarn::basedata {

namespace {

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
    RegisterForm<TFSetupWarehouse>(registry);
    // Personnel.
    RegisterForm<TfrmHRPSNINF>(registry);
    RegisterForm<TfrmHR_dept>(registry);
    RegisterForm<TfrmHROTHINF>(registry);
    RegisterForm<Tfrm_HRPSQRY>(registry);
}

} // namespace tarn::basedata
