/*
 * Registers the customer master under its menu code, with a factory that builds a new window on
 * each call and hosting as a window of its own.
 */
#include "sales/customers/CustomerForms.h"
#include "sales/customers/TfrmOm_Consumer_New.h"
#include "shared/FormRegistry.h"

namespace tarn::sales {

void RegisterCustomerForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(TfrmOm_Consumer_New::MenuCode),
                      FormOf(QString::fromLatin1(TfrmOm_Consumer_New::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmOm_Consumer_New(dm, parent); },
                             FormHosting::Window));
}

} // namespace tarn::sales
