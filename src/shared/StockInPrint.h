// The stock-in template and the data set it prints: any stock-in document (a workshop return,
// a line of the stock-document lists) prints on InvDoc_In.rmf as one band report over its
// header joined with each of its lines, in line order.
#pragma once
#include <QString>

namespace tarn {

inline const QString StockInTemplate = QStringLiteral("InvDoc_In.rmf");

// The rows of one document (one '?': its ID): the header's code, source, date, party and
// product on every line, then the line's item, quantities, location, lot, class and comment.
inline QString StockInPrintSelect()
{
    return QStringLiteral("SELECT b.INV_DOC_CODE, b.OPERATE_DOC_NAME, b.OPERATE_DOC_CODE, b.DOC_CREATED_DATE, b.VENDOR_CODE, "
                          "b.vendor_name, b.PRODUCT_CODE, b.product_name, b.COMMENT AS DOC_COMMENT, c.ITEM_CODE, c.ITEM_NAME, "
                          "c.UNIT_OF_ISSUE, c.QTY_NEEDED, c.Trans_QUANTITY, c.Trans_QUANTITY2, c.WAREHOUSE_AREA_LOCATION_CODE, "
                          "c.locLotCode, c.ItemClass, c.COMMENT FROM inv_material_transactions_main b JOIN "
                          "inv_material_transactions_Detail c ON c.doc_ID = b.id WHERE b.id = ? ORDER BY c.id");
}

} // namespace tarn
