// What an item can be taken from: one row per location of the item with stock
// (current_Number > 0), joined by location code to each open stock-in lot on it
// (Qty_LotCanUse > 0, its document posted). A location without an open lot comes first, then
// the lots by class (ItemClass), the oldest first. The issue picking
// (TdmUpdata::PickStockLots), the sales delivery and its manual choice read the same rows.
#pragma once
#include <QString>
#include <QVariant>
#include <vector>

namespace tarn {

class TdmUpdata;

// A stock-in line is stock once its document is posted: an unsubmitted document ('NEW')
// holds nothing yet, whatever its lines carry. The condition on a header alias `doc`.
inline QString PostedStockIn(const QString& doc)
{
    return QStringLiteral("%1.Transaction_type = 'I' AND COALESCE(%1.CUR_STATE, '') <> 'NEW'").arg(doc);
}

// The same, as a condition on a line's doc_ID column.
inline QString InPostedStockIn(const QString& docColumn)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM inv_material_transactions_main pst WHERE pst.ID = %1 AND %2)")
        .arg(docColumn, PostedStockIn(QStringLiteral("pst")));
}

struct StockLotCandidate {
    QString whCode, areaCode, locCode;
    int locId = 0;
    double onHand = 0;          // the location's current_Number
    int sourceDocLineId = 0;    // the location's Source_doc_lineID
    QString sourceType;         // the location's SOURCE_TYPE
    int lotId = 0;              // 0: no open lot on the location
    double lotQty = 0;          // the lot's Qty_LotCanUse
    QString lotCode, itemClass, vendorCode, vendorName;
    int lotSoLineId = 0;        // the order line the lot was made for
    QVariant lotCreated, changeRate, lotUnitPrice, venPayUnit, usableTo, lotPrice;
    // What the row offers: the lot's rest, or the location's stock when it has no lot.
    double Available() const { return lotId > 0 && lotQty > 0 ? lotQty : onHand; }
};

// The rows for the item, on dm's connection. With soLineId >= 0, parameter 201040 on and an
// item of source type WIP or SC, only lots made for that order line count (goods made for
// another line leave their location without lot); -1: every lot. Throws db::DbError.
std::vector<StockLotCandidate> StockLotCandidates(TdmUpdata& dm, int itemId, int soLineId);

} // namespace tarn
