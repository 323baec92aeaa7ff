// Stock-in lines of the demo's documents posted as lots: through the shared stock-in posting
// (each line's location takes its quantity under the one-item rule, the line becomes an open
// lot) and then stored, so that the lots carry their codes (and, for goods made for a sales
// order, its line) before the demo turns sales-order-specific material (201040) on.
#pragma once
#include "platform/db/DataSet.h"
#include <QDateTime>
#include <QString>

namespace tarn {

class TdmUpdata;

struct DemoLotLine {
    int docId = 0;
    int itemId = 0;
    QString location;
    double quantity = 0;
    QString lotCode;            // empty: the line's id, as the receipt posting gives it
    int soLineId = 0;           // goods made for that sales-order line
    QDateTime created;
};

// Appends the line to `lines` (an empty data set of stock-in lines the first time), its item
// and location columns read from the masters; its id reserved.
void AddDemoLotLine(TdmUpdata& dm, db::DataSet& lines, const DemoLotLine& line);
// Posts and stores the lines, inside the caller's transaction when there is one; throws
// db::DbError naming the line a location refused.
void PostDemoLots(TdmUpdata& dm, db::DataSet& lines);

} // namespace tarn
