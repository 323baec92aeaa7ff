// What an item can be taken from: one row per location of the item with stock
// (current_Number > 0), joined by location code to each open stock-in lot on it
// (Qty_LotCanUse > 0). A location without an open lot comes first, then the lots by class
// (ItemClass), the oldest first. The issue picking (TdmUpdata::PickStockLots), the sales
// delivery and its manual choice read the same rows.
#pragma once
#include <QString>
#include <QVariant>
#include <vector>

namespace tarn {

class TdmUpdata;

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
