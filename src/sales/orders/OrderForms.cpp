/*
 * Registers the order list under its menu code and the entry form by class name alone, each with a
 * factory taking the TdmUpdata and the parent widget.
 */
#include "sales/orders/OrderForms.h"
#include "sales/orders/TSoOrderList_schedule.h"
#include "sales/orders/TfrmOm_OrderInput.h"
#include "shared/FormRegistry.h"

namespace tarn::sales {

void RegisterOrderForms(FormRegistry& registry)
{
    // The lambda is needed because a constructor cannot be passed as a function.
    registry.Register(QString::fromLatin1(TSoOrderList_schedule::MenuCode),
                      FormOf(QString::fromLatin1(TSoOrderList_schedule::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TSoOrderList_schedule(dm, parent); }));
    registry.RegisterClass(FormOf(QString::fromLatin1(TfrmOm_OrderInput::ClassName), &TfrmOm_OrderInput::Create));
}

} // namespace tarn::sales
