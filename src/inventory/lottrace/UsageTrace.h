// Where a vendor's material went: the vendor's purchase and subcontract receipts of a period,
// and, for the ticked ones, each received lot followed through the issues that consumed it,
// the receipts of what was made from it under the same order, and so on down to deliveries to
// customers. The result is a flat list in tracing order. Reads only. No widgets here.
#pragma once
#include "platform/db/DataSet.h"
#include <QDate>
#include <QList>
#include <QString>

namespace tarn {
class TdmUpdata;
}

namespace tarn::inventory {

class UsageTrace {
public:
    static constexpr const char* Section = "frm_POITEMUSE";

    explicit UsageTrace(TdmUpdata& dm) : dm_(dm) {}

    // The vendors with purchase or subcontract receipts from the start of `from` to the start
    // of `to` (that day excluded), only those with a line of the item code when one is given.
    db::DataSet Vendors(const QDate& from, const QDate& to, const QString& itemCode = {});
    // The vendor's receipt lines of the period (item code equal, when given), by item code, with
    // the tick column OP1 ('Y'/'N'). A blank vendor shows MSG01 and gives an empty list.
    db::DataSet Receipts(const QDate& from, const QDate& to, const QString& vendorCode, const QString& itemCode = {});
    // "全选" / "全不选": on the list only, nothing is written.
    static void TickAll(db::DataSet& receipts, bool ticked);

    // The columns of a result row.
    static QStringList ResultColumns();
    // Follows the ticked lines of the list in list order. No tick: MSG02, false, result empty.
    bool Trace(const db::DataSet& receipts, db::DataSet& result);
    // Follows these receipt lines in this order.
    db::DataSet Trace(const QList<int>& lineIds);

private:
    TdmUpdata& dm_;
};

} // namespace tarn::inventory
