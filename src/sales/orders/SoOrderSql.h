// Statements the order work shares between its files: each reads one figure by bound values.
#pragma once
#include "shared/SubItemKinds.h"
#include <QString>

namespace tarn::sales {

// The material issued to the work orders made from an order line (one value: the line id): their
// component rows only, not a subcontract line's that shares an order's key.
inline QString SoLineIssuedSql()
{
    return QStringLiteral("SELECT COALESCE(SUM(s.QTY_ALLOTED), 0) FROM WIP_SubItems_ALL s "
                          "JOIN WIP_Main w ON s.WIP_ID = w.id WHERE ")
           + WipComponentRows("s") + QStringLiteral(" AND w.SOURCE_TYPE = 'OM' AND w.SOURCE_LINE_id = ?");
}

// The customer's last price of an item: the line of the most recently created order of the
// customer that holds the item (values: item id, customer id).
inline QString SoLastPriceSql()
{
    return QStringLiteral("SELECT b.UNIT_PRICE FROM OM_So_Lines b JOIN OM_So_Headers a ON a.ID = b.HEADER_ID "
                          "WHERE b.INV_ITEM_ID = ? AND a.CUSTOMER_ID = ? ORDER BY a.CREATION_DATE DESC, b.ID DESC LIMIT 1");
}

} // namespace tarn::sales
