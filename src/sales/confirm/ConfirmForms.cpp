/*
 * Registers the sales confirmation form under its code and class name, with a factory that builds
 * the form when it is called.
 */
#include "sales/confirm/ConfirmForms.h"
#include "sales/confirm/TfrmInv_OutDoc_OMAudit_New.h"
#include "shared/FormRegistry.h"

namespace tarn::sales {

void RegisterConfirmForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(OutDocConfirmCode),
                      FormOf(QString::fromLatin1(OutDocConfirmClass), [](TdmUpdata& dm, QWidget* parent) {
                          return new TfrmInv_OutDoc_OMAudit_New(dm, parent);
                      }));
}

} // namespace tarn::sales
