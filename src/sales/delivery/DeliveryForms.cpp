/*
 * Registers the sales delivery window under its code and class name, with a factory that creates a
 * new window on each call.
 */
#include "sales/delivery/DeliveryForms.h"
#include "sales/delivery/TSoDeliveryDocs.h"
#include "sales/delivery/TfrmOM_OrderOutPut_New.h"
#include "shared/FormRegistry.h"

namespace tarn::sales {

void RegisterDeliveryForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(SoDeliveryCode),
                      FormOf(QString::fromLatin1(SoDeliveryClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmOM_OrderOutPut_New(dm, parent); }));
}

} // namespace tarn::sales
