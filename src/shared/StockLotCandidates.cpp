#include "shared/StockLotCandidates.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn {

namespace {

// The columns of the candidates' statement, read by position.
enum LotCandidateColumn {
    CandWh, CandArea, CandLoc, CandLocId, CandOnHand, CandSourceLine, CandSourceType,
    CandLotId, CandLotQty, CandLotCode, CandClass, CandSoLine, CandCreated, CandChangeRate,
    CandLotUnitPrice, CandPayUnit, CandUsableTo, CandPrice, CandVendorCode, CandVendorName
};

} // namespace

std::vector<StockLotCandidate> StockLotCandidates(TdmUpdata& dm, int itemId, int soLineId)
{
    db::Connection& conn = dm.Data_01();
    QString lotFilter;
    QVariantList values{itemId};
    if (soLineId >= 0 && dm.GlobalParams().GetSys201040()) {
        QString sourceType;
        dm.GetItemSourceTypeOrPOByID(itemId, sourceType);
        sourceType = sourceType.trimmed();
        if (sourceType == QLatin1String("WIP") || sourceType == QLatin1String("SC")) {
            // 0 asks for the lots made for no order line, which may keep it as null.
            lotFilter = QStringLiteral(" AND COALESCE(d.SoLineID, 0) = ?");
            values << soLineId;
        }
    }
    values << itemId;
    // The lots are joined to each location as a plain table, not as a derived table of every
    // line column: that one was copied whole for every call. SQLite finds them through the
    // location's index of open lots; PostgreSQL through the item's (the location's code is
    // not offered to it as a key): it otherwise intersects the item's and the location's
    // lines, every line ever posted of each, when its statistics lag behind a busy location.
    // Only a posted lot counts; its document gives the partner.
    const QString lotLocation = conn.dialect().isPostgres() ? QStringLiteral("d.WAREHOUSE_AREA_LOCATION_CODE || ''")
                                                            : QStringLiteral("d.WAREHOUSE_AREA_LOCATION_CODE");
    db::Query q = conn.query(
        QStringLiteral("SELECT w.CODE, a.CODE, l.CODE, l.ID, l.current_Number, l.Source_doc_lineID, l.SOURCE_TYPE, "
                       "d.id, d.Qty_LotCanUse, d.locLotCode, d.ItemClass, d.SoLineID, d.CREATION_DATE, "
                       "d.InvItemLotChangeRate, d.InvItemLotUnitPrice, d.Ven_Item_Pay_Unit, d.DateCanbeUsedTo, "
                       "d.Price_of_Unit, m.VENDOR_CODE, m.vendor_name "
                       "FROM inv_warehouse_LOCATION l "
                       "LEFT JOIN inv_warehouse w ON w.ID = l.WH_ID "
                       "LEFT JOIN inv_warehouse_AREA a ON a.ID = l.AREA_ID "
                       "LEFT JOIN inv_material_transactions_Detail d ON %3 = l.CODE "
                       "AND d.ITEM_ID = ? AND d.Qty_LotCanUse > 0%1 "
                       "AND EXISTS (SELECT 1 FROM inv_material_transactions_main pm WHERE pm.id = d.doc_ID AND %2) "
                       "LEFT JOIN inv_material_transactions_main m ON m.id = d.doc_ID "
                       "WHERE l.ITEM_ID = ? AND l.current_Number > 0 "
                       "ORDER BY CASE WHEN d.ItemClass IS NULL THEN 0 ELSE 1 END, d.ItemClass, "
                       "d.CREATION_DATE, d.id, l.CODE")
            .arg(lotFilter, PostedStockIn(QStringLiteral("pm")), lotLocation),
        values);
    // Read whole before the caller takes keys: the connection runs one statement at a time.
    std::vector<StockLotCandidate> rows;
    const auto text = [&q](int column) { return q.value(column).toString().trimmed(); };
    while (q.next()) {
        StockLotCandidate c;
        c.whCode = text(CandWh);
        c.areaCode = text(CandArea);
        c.locCode = text(CandLoc);
        c.locId = q.value(CandLocId).toInt();
        c.onHand = q.value(CandOnHand).toDouble();
        c.sourceDocLineId = q.value(CandSourceLine).toInt();
        c.sourceType = text(CandSourceType);
        c.lotId = q.value(CandLotId).toInt();
        if (c.lotId > 0) {
            c.lotQty = q.value(CandLotQty).toDouble();
            c.lotCode = q.value(CandLotCode).toString();
            c.itemClass = text(CandClass);
            c.lotSoLineId = q.value(CandSoLine).toInt();
            c.lotCreated = q.value(CandCreated);
            c.changeRate = q.value(CandChangeRate);
            c.lotUnitPrice = q.value(CandLotUnitPrice);
            c.venPayUnit = q.value(CandPayUnit);
            c.usableTo = q.value(CandUsableTo);
            c.lotPrice = q.value(CandPrice);
            c.vendorCode = text(CandVendorCode);
            c.vendorName = text(CandVendorName);
        }
        rows.push_back(std::move(c));
    }
    return rows;
}

} // namespace tarn
