/*
 * Builds stock-in lines in memory from short descriptions and the item and location masters, then
 * posts and stores them in one go. Lines are gathered first, one call each, into a data set the
 * caller keeps; nothing of them is stored until the posting call, which must come last.
 */
#include "DemoLots.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "shared/StockDocs.h"
#include "shared/TdmUpdata.h"

namespace tarn {

void AddDemoLotLine(TdmUpdata& dm, db::DataSet& lines, const DemoLotLine& l)
{
    db::Connection& c = dm.Data_01();
    // A data set without an id column is a fresh one: the query returns no rows and only supplies
    // the columns. Later calls skip it and keep the lines gathered so far.
    if (lines.columnIndex(QStringLiteral("id")) < 0)
        lines.load(c, QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE 1 = 0"));
    db::Query item = c.query(QStringLiteral("SELECT CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE, INV_PRICE_UNIT FROM inv_items WHERE ID = ?"),
                             {l.itemId});
    db::Query place = c.query(QStringLiteral("SELECT w.CODE AS WH, a.CODE AS AREA FROM inv_warehouse_LOCATION l LEFT JOIN inv_warehouse w "
                                             "ON w.ID = l.WH_ID LEFT JOIN inv_warehouse_AREA a ON a.ID = l.AREA_ID WHERE l.CODE = ?"),
                              {l.location});
    // Checked before a key is taken and a row appended, so a wrong item or location leaves the
    // lines as they were.
    if (!item.next() || !place.next())
        throw db::DbError(QStringLiteral("demo lot: no item %1 or location %2").arg(l.itemId).arg(l.location));
    const int id = dm.GetNextID(StockDocDetail, QStringLiteral("id"));
    const int r = lines.appendRow();
    SetCell(lines, r, "id", id);
    SetCell(lines, r, "doc_ID", l.docId);
    SetCell(lines, r, "ITEM_ID", l.itemId);
    // The positions follow the column order of the two SELECTs above.
    SetCell(lines, r, "ITEM_CODE", item.value(0));
    SetCell(lines, r, "ITEM_NAME", item.value(1));
    SetCell(lines, r, "SPECIFICATION", item.value(2));
    SetCell(lines, r, "UNIT_OF_ISSUE", item.value(3));
    SetCell(lines, r, "Price_of_Unit", item.value(4));
    SetCell(lines, r, "VenUnitChgeRate", 1);
    SetCell(lines, r, "WAREHOUSE_CODE", place.value(0));
    SetCell(lines, r, "WAREHOUSE_AREA_CODE", place.value(1));
    SetCell(lines, r, "WAREHOUSE_AREA_LOCATION_CODE", l.location);
    SetCell(lines, r, "Trans_QUANTITY", l.quantity);
    SetCell(lines, r, "intransLineID", 0);
    SetCell(lines, r, "ItemClass", QStringLiteral("1"));
    SetCell(lines, r, "opState", QStringLiteral("Y"));
    SetCell(lines, r, "Has_Change_Other", QStringLiteral("Y"));
    SetCell(lines, r, "locLotCode", l.lotCode.isEmpty() ? QString::number(id) : l.lotCode);
    // Without a sales-order line the column is left unset instead of receiving 0.
    if (l.soLineId > 0)
        SetCell(lines, r, "SoLineID", l.soLineId);
    SetCell(lines, r, "CREATION_DATE", l.created);
    SetCell(lines, r, "CREATED_BY", 4);
}

void PostDemoLots(TdmUpdata& dm, db::DataSet& lines)
{
    QString failure;
    // Posting comes before storing, so a refusal throws before ApplyDocLines is reached.
    if (!PostStockIn(dm, lines, failure))
        throw db::DbError(QStringLiteral("demo lot: ") + failure);
    ApplyDocLines(dm, lines);
}

} // namespace tarn
