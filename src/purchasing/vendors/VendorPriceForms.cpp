/*
 * Enters the vendor price list and the purchase quota form in the form registry under their menu
 * codes. Each entry joins a class name to a factory for a given data module and parent, and both
 * take the default hosting of FormOf.
 */
#include "purchasing/vendors/VendorPriceForms.h"
#include "purchasing/vendors/prices/TfrmVenItemPriceDoc.h"
#include "purchasing/vendors/quotas/TfrmVenItem_codeBase1.h"
#include "shared/FormRegistry.h"

namespace tarn::purchasing {

void RegisterVendorPriceForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(TfrmVenItemPriceDoc::MenuCode),
                      FormOf(QString::fromLatin1(TfrmVenItemPriceDoc::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmVenItemPriceDoc(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmVenItem_codeBase1::MenuCode),
                      FormOf(QString::fromLatin1(TfrmVenItem_codeBase1::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmVenItem_codeBase1(dm, parent); }));
}

} // namespace tarn::purchasing
