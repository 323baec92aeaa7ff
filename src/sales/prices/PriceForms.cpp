/*
 * Adds one entry to the form registry, pairing the price list form's menu code and class name with
 * a lambda that builds it.
 */
#include "sales/prices/PriceForms.h"
#include "sales/prices/TfrmSoCstPriceDoc.h"
#include "shared/FormRegistry.h"

namespace tarn::sales {

void RegisterPriceForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(TfrmSoCstPriceDoc::MenuCode),
                      FormOf(QString::fromLatin1(TfrmSoCstPriceDoc::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmSoCstPriceDoc(dm, parent); }));
}

} // namespace tarn::sales
