/*
 * Ties two form codes to their windows: each gets its class name and a lambda that creates the
 * widget under the parent it is given, so registering constructs no window by itself.
 */
#include "sales/itemprices/ItemPriceForms.h"
#include "sales/itemprices/TfrmFindCstItemCode.h"
#include "sales/itemprices/TfrmOM_ItemPrice_Code.h"
#include "shared/FormRegistry.h"

namespace tarn::sales {

void RegisterItemPriceForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(ItemPriceCode),
                      FormOf(QString::fromLatin1(ItemPriceClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmOM_ItemPrice_Code(dm, parent); }));
    registry.Register(QString::fromLatin1(CstItemQryCode),
                      FormOf(QString::fromLatin1(CstItemQryClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmFindCstItemCode(dm, parent); }));
}

} // namespace tarn::sales
