/*
 * Moves goods from one location to an empty one and logs the move. The four queries supply the
 * choices; SetSource, SetTarget and SetQuantity just keep the operator's choice in members, and
 * nothing is written before Complete. Complete checks those members and then, in one transaction,
 * takes from the source, fills the target, readdresses the open lots and adds the log row. The
 * listed quantity kept by SetSource guards against a stale list, so SetSource has to come before
 * SetQuantity and Complete.
 */
#include "inventory/LocationMove.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/StockDocs.h"
#include "shared/StockLotCandidates.h"
#include "shared/StockStatements.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <algorithm>

namespace tarn::inventory {

namespace {

// Quantities that differ by less than this are the same.
constexpr double MoveTolerance = 0.00001;

} // namespace

void LocationMove::ShowMsg(const char* key)
{
    dm_.ShowMsg(QString::fromLatin1(Section), QString::fromLatin1(key));
}

db::DataSet LocationMove::Warehouses()
{
    db::DataSet d;
    d.load(dm_.Data_01(), QStringLiteral("SELECT DISTINCT CODE, NAME, ID FROM inv_warehouse ORDER BY CODE"));
    return d;
}

db::DataSet LocationMove::Areas(int warehouseId)
{
    db::DataSet d;
    d.load(dm_.Data_01(), QStringLiteral("SELECT CODE, NAME, ID, WH_ID FROM inv_warehouse_AREA WHERE WH_ID = ? ORDER BY CODE"),
           {warehouseId});
    return d;
}

db::DataSet LocationMove::SourceLocations(int areaId)
{
    db::DataSet d;
    d.load(dm_.Data_01(),
           QStringLiteral("SELECT CODE, NAME, current_Number, ITEM_ID, UNIT_OF_ITEM, Source_doc_lineID FROM inv_warehouse_LOCATION "
                          "WHERE AREA_ID = ? AND current_Number > 0 ORDER BY CODE"),
           {areaId});
    return d;
}

// The list looks at the stock alone, a null quantity counting as empty. A location offered here
// can still be refused by Complete, whose update also applies stock::FreeFor.
db::DataSet LocationMove::TargetLocations(int areaId)
{
    db::DataSet d;
    d.load(dm_.Data_01(),
           QStringLiteral("SELECT CODE, NAME FROM inv_warehouse_LOCATION WHERE AREA_ID = ? AND COALESCE(current_Number, 0) = 0 "
                          "ORDER BY CODE"),
           {areaId});
    return d;
}

// Copies what the move needs out of the row, a row of SourceLocations, so the list is not read
// again. A quantity set earlier is lost: it starts again at the full listed one.
void LocationMove::SetSource(const QString& warehouse, const QString& area, const db::DataSet& locations, int row)
{
    sourceWh_ = warehouse;
    sourceArea_ = area;
    source_ = CellText(locations, row, "CODE");
    itemId_ = locations.value(row, QStringLiteral("ITEM_ID")).toInt();
    unit_ = CellText(locations, row, "UNIT_OF_ITEM");
    sourceLine_ = locations.value(row, QStringLiteral("Source_doc_lineID")).toInt();
    listed_ = CellNum(locations, row, "current_Number");
    quantity_ = listed_;
}

void LocationMove::SetTarget(const QString& warehouse, const QString& area, const QString& location)
{
    targetWh_ = warehouse;
    targetArea_ = area;
    target_ = location;
}

// With 50 listed, 50.000005 is kept and 50.1 falls back to 50. Zero or less is kept as entered and
// refused later by Complete with MSG10.
void LocationMove::SetQuantity(double quantity)
{
    quantity_ = quantity;
    if (quantity_ > listed_ + MoveTolerance) {
        ShowMsg("MSG08");
        quantity_ = listed_;
    }
}

// A target that holds another item is refused naming it, as the stock postings refuse it;
// one that holds goods of the moved item is not empty.
void LocationMove::RefuseTarget()
{
    if (dm_.LocationHolder(target_, itemId_).isEmpty()) {
        ShowMsg("MSG12");
        return;
    }
    const QString item =
        dm_.Data_01().scalar(QStringLiteral("SELECT CODE FROM inv_items WHERE ID = ?"), {itemId_}).toString().trimmed();
    // The moved item is named with the place it comes from: item A1 taken from L-01 reads "A1
    // (L-01)".
    const QString what = item + QStringLiteral(" (") + source_ + QLatin1Char(')');
    dm_.Op().showMessage(StockInRefusal(dm_, what, target_, itemId_, quantity_), TdmUpdata::ProgramTitle());
}

LocationMove::Result LocationMove::Complete()
{
    if (quantity_ > listed_ + MoveTolerance) {
        ShowMsg("MSG09");
        return Result::Refused;
    }
    if (quantity_ <= 0 || source_.isEmpty()) {
        ShowMsg("MSG10");
        return Result::Refused;
    }
    // A source named as its own target could pass the emptiness test further down, since the first
    // update has just taken its goods away.
    if (target_.isEmpty() || target_ == source_) {
        ShowMsg("MSG12");
        return Result::Refused;
    }
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    // Read with the dialect's locking clause inside the transaction, so the degraded part on which
    // the split rests is the one the update then reduces.
    const double degree =
        conn.scalar(QStringLiteral("SELECT COALESCE(DegreeQty, 0) FROM inv_warehouse_LOCATION WHERE CODE = ?") + conn.dialect().forUpdate(),
                    {source_})
            .toDouble();
    // Degraded goods leave first, up to the quantity moved. With 10 to move, a degraded part of 3
    // goes along whole; of 12, 10 go and 2 stay; a negative one counts as 0.
    const double movedDegree = std::min(std::max(degree, 0.0), quantity_);
    // The source gives exactly what was listed, or nothing.
    if (conn.exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = current_Number - ?, "
                                 "DegreeQty = CASE WHEN COALESCE(DegreeQty, 0) - ? > 0 THEN DegreeQty - ? ELSE 0 END "
                                 "WHERE CODE = ? AND ABS(current_Number - ?) < ?"),
                  {quantity_, movedDegree, movedDegree, source_, listed_, MoveTolerance})
        != 1) {
        // No row matched, so the stock has changed since it was listed. The transaction is ended
        // before the message appears.
        tx.rollback();
        ShowMsg("MSG11");
        return Result::Refused;
    }
    // The target is empty and may take the item (no other item's incoming goods or open lot).
    if (conn.exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET ITEM_ID = ?, current_Number = ?, DegreeQty = ?, "
                                 "Source_doc_lineID = ?, UNIT_OF_ITEM = ? WHERE CODE = ? AND COALESCE(current_Number, 0) < ? AND ")
                      + stock::FreeFor(QStringLiteral("inv_warehouse_LOCATION")),
                  {itemId_, quantity_, movedDegree, sourceLine_, unit_, target_, MoveTolerance, itemId_, itemId_})
        != 1) {
        // Rolling back first puts the goods back on the source, and RefuseTarget then looks for
        // the reason outside the transaction.
        tx.rollback();
        RefuseTarget();
        return Result::Refused;
    }
    // The open lots follow the goods; stock-out lines keep where they took from.
    conn.exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET WAREHOUSE_AREA_LOCATION_CODE = ?, WAREHOUSE_CODE = ?, "
                             "WAREHOUSE_AREA_CODE = ? WHERE WAREHOUSE_AREA_LOCATION_CODE = ? AND ITEM_ID = ? AND "
                             "Qty_LotCanUse > 0 AND ")
                  + InPostedStockIn(QStringLiteral("inv_material_transactions_Detail.doc_ID")),
              {target_, targetWh_, targetArea_, source_, itemId_});
    conn.exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION_MOVE (ID, SourceWH_CODE, SourceAE_CODE, SourceLoc_CODE, "
                             "TargetWH_CODE, TargetAE_CODE, TargetLoc_CODE, ITEM_ID, UNIT_OF_ITEM, Source_doc_lineID, MOVE_Number, "
                             "MOVE_Date, MOVE_BY) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {dm_.GetNextID(QStringLiteral("inv_warehouse_LOCATION_MOVE"), QStringLiteral("ID")), sourceWh_, sourceArea_, source_,
               targetWh_, targetArea_, target_, itemId_, unit_, sourceLine_, quantity_, dm_.Today(),
               dm_.GlobalParams().GetUserID()});
    // The members keep the old choice. A second Complete without a new SetSource ends in MSG11,
    // because the source no longer holds the listed quantity.
    tx.commit();
    return Result::Moved;
}

} // namespace tarn::inventory
