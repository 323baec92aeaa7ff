/*
 * Registers the order release under its code, with a factory that creates a new TfrmOrderSend for
 * the TdmUpdata and parent it is given.
 */
#include "sales/release/ReleaseForms.h"
#include "sales/release/TfrmOrderSend.h"
#include "shared/FormRegistry.h"

namespace tarn::sales {

void RegisterReleaseForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(OrderSendCode),
                      FormOf(QString::fromLatin1(OrderSendClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmOrderSend(dm, parent); }));
}

} // namespace tarn::sales
