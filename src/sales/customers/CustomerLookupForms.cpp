#include "sales/customers/CustomerLookupForms.h"
#include "sales/customers/TfrmConsumerQry.h"
#include "sales/customers/TfrmCstChange.h"
#include "shared/FormRegistry.h"

namespace tarn::sales {

void RegisterCustomerLookupForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(ConsumerQryCode),
                      FormOf(QString::fromLatin1(ConsumerQryClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmConsumerQry(dm, parent); }));
    // Opened by class from the customer window, always as a window of its own.
    registry.RegisterClass(FormOf(QString::fromLatin1(CstChangeClass),
                                  [](TdmUpdata& dm, QWidget* parent) { return new TfrmCstChange(dm, parent); },
                                  FormHosting::Window));
}

} // namespace tarn::sales
