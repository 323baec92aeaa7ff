// TdmUpdata: the saleable items, the shared lookup of the sales forms' item pickers.
#include "platform/db/Connection.h"
#include "platform/ui/LookupSource.h"
#include "shared/TdmUpdata.h"

namespace tarn {

std::shared_ptr<ui::LookupSource> TdmUpdata::qryItem_sell()
{
    db::Connection& conn = Data_01();
    // A new login means a new connection: the source is built again over it.
    if (!qryItem_sell_ || qryItemSellConn_ != &conn) {
        qryItem_sell_ = std::make_shared<ui::LookupSource>(
            conn, QStringLiteral("SELECT ID, NAME, CODE, UNIT_OF_ISSUE, MAP_NO, SPECIFICATION, Export_TaxRate, "
                                 "INV_PRICE_UNIT, INV_PRICE_UNIT_MATERIAL, Export_TaxRate_Handback, BOM_ID "
                                 "FROM inv_items WHERE SELL_ITEM_FLAG = ?"),
            QVariantList{QStringLiteral("Y")});
        qryItemSellConn_ = &conn;
    }
    return qryItem_sell_;
}

} // namespace tarn
