/*
 * Enters two purchase-order forms in the registry, each under its own menu code with its class
 * name and a factory.
 */
#include "purchasing/orders/OrderForms.h"
#include "purchasing/orders/TfrmPO_PR.h"
#include "purchasing/orders/TfrmPO_Prepare.h"
#include "purchasing/orders/TfrmPoNewOrder.h"
#include "shared/FormRegistry.h"

namespace tarn::purchasing {

void RegisterOrderMakingForms(FormRegistry& registry)
{
    // The lambda captures nothing, so it stays usable after this function returns; data module and
    // parent arrive with each call.
    registry.Register(QString::fromLatin1(TfrmPO_PR::MenuCode),
                      FormOf(QString::fromLatin1(TfrmPO_PR::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmPO_PR(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmPO_Prepare::MenuCode),
                      FormOf(QString::fromLatin1(TfrmPO_Prepare::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmPO_Prepare(dm, parent); }));
}

} // namespace tarn::purchasing
