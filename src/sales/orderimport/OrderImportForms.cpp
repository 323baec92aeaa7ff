/*
 * Enters the order import dialog in the form registry under its class name, with its Create
 * function, hosted as a window.
 */
#include "sales/orderimport/OrderImportForms.h"
#include "sales/orderimport/TfrmOrderLot_LoadIn.h"
#include "shared/FormRegistry.h"

namespace tarn::sales {

void RegisterOrderImportForms(FormRegistry& registry)
{
    registry.RegisterClass(FormOf(QString::fromLatin1(TfrmOrderLot_LoadIn::ClassName), &TfrmOrderLot_LoadIn::Create,
                                  FormHosting::Window));
}

} // namespace tarn::sales
