// The move of a location's whole content to an empty location, in any warehouse and area: the
// goods, their degraded part and the open lots on the source follow to the target, and the move
// is logged in inv_warehouse_LOCATION_MOVE. One transaction: the source is emptied only while
// it still holds the quantity listed, the target must hold nothing and no incoming goods or
// open lot of another item. No stock document is written. No widgets here.
#pragma once
#include "platform/db/DataSet.h"
#include <QString>

namespace tarn {
class TdmUpdata;
}

namespace tarn::inventory {

class LocationMove {
public:
    static constexpr const char* Section = "frmInv_MoveOp";
    enum class Result { Moved, Refused };

    explicit LocationMove(TdmUpdata& dm) : dm_(dm) {}

    // The warehouses (CODE, NAME, ID), the areas of one (CODE, NAME, ID, WH_ID).
    db::DataSet Warehouses();
    db::DataSet Areas(int warehouseId);
    // Locations of the area holding stock (CODE, NAME, current_Number, ITEM_ID, UNIT_OF_ITEM,
    // Source_doc_lineID), and the empty ones (CODE, NAME).
    db::DataSet SourceLocations(int areaId);
    db::DataSet TargetLocations(int areaId);

    // The chosen source: the quantity to move becomes its listed quantity.
    void SetSource(const QString& warehouse, const QString& area, const db::DataSet& locations, int row);
    void SetTarget(const QString& warehouse, const QString& area, const QString& location);
    // A quantity above the listed one is set back to it after MSG08.
    void SetQuantity(double quantity);
    double Quantity() const { return quantity_; }
    double Listed() const { return listed_; }
    bool HasSource() const { return !source_.isEmpty(); }

    // Completes the move (MSG09 above the listed quantity, MSG10 nothing to move, MSG11 the
    // source changed meanwhile, MSG12 the target is not empty, err027 of dmUpdata naming the
    // other item the target holds as stock, incoming goods or an open lot; nothing changed then).
    Result Complete();

private:
    void ShowMsg(const char* key);
    void RefuseTarget();

    TdmUpdata& dm_;
    QString sourceWh_, sourceArea_, source_;
    QString targetWh_, targetArea_, target_;
    int itemId_ = 0;
    QString unit_;
    int sourceLine_ = 0;
    double listed_ = 0;
    double quantity_ = 0;
};

} // namespace tarn::inventory
