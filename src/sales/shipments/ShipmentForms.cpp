/*
 * Registers the five shipment, punctuality and closed-order query windows, so that the registry
 * can create each one on demand from its menu code.
 */
#include "sales/shipments/ShipmentForms.h"
#include "sales/shipments/TfrmOMORDSNDQry.h"
#include "sales/shipments/TfrmOMSNDQRY.h"
#include "sales/shipments/TfrmORDCLSQry.h"
#include "sales/shipments/TfrmSOSNDQRY.h"
#include "sales/shipments/TfrmSo_SendQry.h"
#include "shared/FormRegistry.h"

namespace tarn::sales {

namespace {

// Form must offer MenuCode, ClassName and a constructor taking (TdmUpdata&, QWidget*); a class
// lacking one fails to compile.
template <class Form>
void RegisterShipmentQuery(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(Form::MenuCode),
                      FormOf(QString::fromLatin1(Form::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Form(dm, parent); }));
}

} // namespace

void RegisterShipmentForms(FormRegistry& registry)
{
    RegisterShipmentQuery<TfrmOMORDSNDQry>(registry);
    RegisterShipmentQuery<TfrmOMSNDQRY>(registry);
    RegisterShipmentQuery<TfrmSo_SendQry>(registry);
    RegisterShipmentQuery<TfrmSOSNDQRY>(registry);
    RegisterShipmentQuery<TfrmORDCLSQry>(registry);
}

} // namespace tarn::sales
