// The data work of the warehouse structure form (TFSetupWarehouse): warehouses, their areas,
// the locations of an area and the operators of a warehouse, the numbered locations of one
// area, and the structure generated from the item categories. No widget in here; every
// question and message goes through the data module's operator.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/FormContext.h"
#include <QString>
#include <QStringList>

namespace tarn {

class TdmUpdata;

namespace basedata {

class TFSetupWarehouseData {
public:
    static constexpr const char* Section = "FSetupWarehouse";

    explicit TFSetupWarehouseData(TdmUpdata& dm);
    // The rights of the form's function: those loaded as the form (and this object with it)
    // opened, never those of a function opened since.
    void SetRights(const ui::FormRights& rights) { rights_ = rights; }

    db::DataSet& Warehouses() { return warehouses_; }
    db::DataSet& Areas() { return areas_; }
    db::DataSet& Locations() { return locations_; }
    db::DataSet& Operators() { return operators_; }
    int CurrentWarehouse() const { return warehouseRow_; }
    int CurrentArea() const { return areaRow_; }
    int WarehouseKey() const;
    int AreaKey() const;
    QString WarehouseCode() const;
    QString AreaCode() const;
    // Whether the locations of the current warehouse are shown (its department's, or the
    // add right).
    bool LocationsVisible() const { return locationsVisible_; }

    // Reads the warehouses and moves to the first.
    void Open();
    // Another warehouse / area: pending changes of the rows below are written first.
    void SelectWarehouse(int row);
    void SelectArea(int row);

    // Warehouses and areas: added rows are written at once; false when refused (message).
    int AddWarehouse();
    bool DeleteWarehouse(int row);
    bool PostWarehouse(int row);
    int AddArea();
    bool DeleteArea(int row);
    bool PostArea(int row);

    // A new location of the current area: its row, or -1 when there is no area.
    int AddLocation();
    // Writes one changed or added location row. Refused (false, the row stays as edited): a
    // quote in a text (MSG18), a new code used anywhere (MSG013 with its place), a code taken
    // by another location on renaming (MSG19, shown once; the row is not written). A renamed
    // code moves into the stock lines and receipt inspections that named the old one, in the
    // same transaction.
    bool PostLocation(int row);
    // Every changed or added location row, checked as above, in one transaction.
    bool PostLocations();
    // Refused with err010 while the location holds or expects stock.
    bool DeleteLocation(int row);

    // Operators of the current warehouse, chosen among the operators of business type '6'.
    int AddOperator();
    // (id, code, name) of every operator that may work in a warehouse.
    db::DataSet& OperatorChoices();
    void SetOperator(int row, int detailId);
    bool PostOperator(int row);
    bool DeleteOperator(int row);

    // "保存": refused (err01 followed by each code and ",") while a location code is used more
    // than once; otherwise writes every pending change and drops empty item types and
    // operators. True when saved.
    bool Save();
    // A row added or changed and not yet written (a location waits for 保存 or the close).
    bool HasChanges() const;

    // The locations of the current area from 1 to the number of `endText` (codes: warehouse
    // code + area code + the number padded to the width of endText). Refused without area
    // (MSG16) or when the area has locations (MSG17); above 1000 asks frmWareHouse_CreateLoc
    // MSG01. One transaction; a code that exists already ends it with MSG02 and nothing
    // written. The number of locations made.
    int CreateAreaLocations(const QString& endText);
    // The end field of the dialog: a text that is no integer becomes "500".
    static QString CheckedEndText(const QString& endText);
    // The digits the end field takes: what the location code column holds after the warehouse
    // and area codes (at least one); 0 when the column holds any number.
    int EndTextSize() const;
    // A statement that failed, told to the operator.
    void ShowFailure(const QString& text) const;

    // Numbered locations prefix + 1 .. prefix + count (the number padded to the digits of
    // count) for one area, set-based with a block of keys: nothing when a location code starts
    // with the prefix already. Throws db::DbError (nothing written) when a code was taken
    // meanwhile. The number of locations made.
    int GenerateLocations(int warehouseKey, int areaKey, int count, const QString& prefix);

    // The structure from the item categories: a warehouse per middle class, an area per small
    // class, numbered locations in each. Asks first and asks the count per area. False when
    // stopped before the end.
    bool GenerateFromCategories();

private:
    bool ApplyAll();
    // Inserts prefix + 1 .. prefix + count in one transaction, keys reserved as a block;
    // throws db::DbError (nothing written).
    void InsertNumbered(int warehouseKey, int areaKey, const QString& prefix, int count, int width);
    void LoadAreas();
    void LoadLocations();
    bool HasQuote(int row) const;
    QString msg(const QString& key) const;
    void show(const QString& text) const;

    TdmUpdata& dm_;
    ui::FormRights rights_;
    db::DataSet warehouses_, areas_, locations_, operators_, operatorChoices_;
    int warehouseRow_ = -1;
    int areaRow_ = -1;
    bool locationsVisible_ = false;
};

} // namespace basedata
} // namespace tarn
