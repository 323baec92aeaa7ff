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

void RegisterHRForms(FormRegistry& registry)
{
    RegisterForm<TfrmHRPSNINF>(registry);
    RegisterForm<TfrmHR_dept>(registry);
    RegisterForm<TfrmHROTHINF>(registry);
    RegisterForm<Tfrm_HRPSQRY>(registry);
}

} // namespace

void RegisterForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(TfrmBaseUnit::MenuCode),
                      FormOf(QString::fromLatin1(TfrmBaseUnit::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmBaseUnit(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmStandard::MenuCode),
                      FormOf(QString::fromLatin1(TfrmStandard::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmStandard(dm, parent); }));
    registry.Register(QString::fromLatin1(TFSetupWarehouse::MenuCode),
                      FormOf(QString::fromLatin1(TFSetupWarehouse::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TFSetupWarehouse(dm, parent); }));
    // Personnel.
    RegisterHRForms(registry);
}

} // namespace tarn::basedata
