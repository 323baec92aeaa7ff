// The data of the units of measure (TfrmBaseUnit), without a widget: the unit types
// (cdsUnitType, BAS_UNIT_TYPE) and the units of the current type (cdsUnit, BAS_UNIT_DETAIL).
// Rows are edited in the data sets and saved one at a time; every save and delete is applied
// at once and logged as an addition (10003), change (10004) or deletion (10005) in the same
// transaction. A refused save shows why and leaves the row as typed, unsaved.
#pragma once
#include "platform/db/DataSet.h"
#include <QString>

namespace tarn { class TdmUpdata; }

namespace tarn::basedata {

class TBaseUnitData {
public:
    // The message section of the form.
    static constexpr const char* Section = "frmBaseUnit";

    explicit TBaseUnitData(TdmUpdata& dm);

    // Reads the unit types in key order and the edit right of the function; no type is current
    // until ScrollType.
    void Open();
    bool CanEdit() const { return canEdit_; }

    db::DataSet& UnitTypes() { return types_; }
    db::DataSet& Units() { return units_; }

    // Makes the type of that row current and reads its units (-1 or a row out of range: no
    // current type, no units). The pending unit is saved first: false, and nothing changes,
    // when that save is refused.
    bool ScrollType(int row);
    int CurrentTypeRow() const { return typeRow_; }

    // A type's saved name cannot be changed; an unsaved or blank one can.
    bool IsTypeNameReadOnly(int row) const;

    // Unit types. Insert: a new row with its key and creation stamp (its row, or -1 when
    // refused); the pending type is saved first. Post: saves the row. Delete: refused
    // (dmUpdata, err01) while the type has units, else asked (dmUpdata, err02).
    int InsertType();
    bool PostType(int row);
    bool DeleteType(int row);

    // Units of the current type. Insert: refused (frmBaseUnit, MSG11) while the type has no
    // name; the type is saved first when it is not yet. Delete: asked first.
    int InsertUnit();
    bool PostUnit(int row);
    bool DeleteUnit(int row);
    // What PostType / PostUnit would refuse the row with (a blank name, a unit name its type
    // has already, a relative quantity that is no number), said by nobody; empty when none.
    QString TypeRefusal(int row) const;
    QString UnitRefusal(int row) const;

    // Back to the saved rows.
    void CancelTypeEdits();
    void CancelUnitEdits();

    // Closing without the form: saves what is pending (a refused row is dropped after its
    // message), then DeleteEmptyTypes.
    void CloseForm();
    // Deletes every unit type without units (the form's close, once it saved what was pending).
    // A failure of the delete is logged, not shown.
    void DeleteEmptyTypes();

private:
    QString TypeName(int row) const;
    int TypeID(int row) const;
    void LoadUnits();
    bool ReadChangeNum(int row);
    bool UnitNameTaken(int row) const;

    TdmUpdata& dm_;
    db::DataSet types_;
    db::DataSet units_;
    int typeRow_ = -1;
    bool canEdit_ = false;
};

} // namespace tarn::basedata
