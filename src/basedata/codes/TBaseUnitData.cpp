/*
 * Keeps unit types and the units of the selected type in two data sets, and checks, saves, deletes
 * and logs their rows. Open comes first: it reads the edit right and the types, with none
 * selected. After that ScrollType sets typeRow_ and reloads units_, which holds the units of that
 * one type only. Edits wait in the data sets until PostType or PostUnit writes them, and the
 * methods that move on or insert post a waiting row first and stop if that fails. CloseForm
 * settles what is left.
 */
#include "basedata/codes/TBaseUnitData.h"
#include "basedata/MasterRows.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/FiniteNumber.h"
#include "platform/os/Operator.h"
#include "shared/FieldSizes.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QLoggingCategory>

namespace tarn::basedata {

namespace {

Q_LOGGING_CATEGORY(lcUnits, "tarn.basedata")

const QString UnitTypeTable = QStringLiteral("BAS_UNIT_TYPE");
const QString UnitTable = QStringLiteral("BAS_UNIT_DETAIL");
const QString Name = QStringLiteral("NAME");
const QString ChangeNum = QStringLiteral("CHANGE_NUM");

const auto TypeCaption = CaptionsOf({{QStringLiteral("NAME"), QStringLiteral("类别名称")},
                                     {QStringLiteral("COMMENT"), QStringLiteral("说明")}});
const auto UnitCaption = CaptionsOf({{QStringLiteral("NAME"), QStringLiteral("单位名称")},
                                     {QStringLiteral("DESCRIPTION"), QStringLiteral("描述")}});

} // namespace

TBaseUnitData::TBaseUnitData(TdmUpdata& dm) : dm_(dm) {}

void TBaseUnitData::Open()
{
    canEdit_ = dm_.GlobalParams().GetCanEdit();
    types_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM BAS_UNIT_TYPE ORDER BY ID"));
    typeRow_ = -1;
    LoadUnits();
}

QString TBaseUnitData::TypeName(int row) const
{
    return types_.value(row, Name).toString();
}

int TBaseUnitData::TypeID(int row) const
{
    return types_.value(row, QStringLiteral("ID")).toInt();
}

void TBaseUnitData::LoadUnits()
{
    // With no type selected the query matches no row but still brings the columns, so lookups by
    // column name go on working on the empty set.
    if (typeRow_ < 0)
        units_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM BAS_UNIT_DETAIL WHERE 1 = 0"));
    else
        units_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM BAS_UNIT_DETAIL WHERE Main_ID = ? ORDER BY NAME"),
                    {TypeID(typeRow_)});
}

// Returns false and stays on the old type when a waiting unit cannot be saved, since the reload
// would replace it. A row outside the list, such as 3 of 3 types, selects none and empties the
// units.
bool TBaseUnitData::ScrollType(int row)
{
    if (const int pending = PendingRow(units_); pending >= 0 && !PostUnit(pending))
        return false;
    typeRow_ = row >= 0 && row < types_.rowCount() ? row : -1;
    LoadUnits();
    return true;
}

// Judged by the saved name, not the one on screen, so clearing the cell does not unlock it. New
// rows and saved types with a blank name can still be named. InsertUnit copies the type name into
// TYPE_NAME of the unit, and a fixed name keeps those copies matching.
bool TBaseUnitData::IsTypeNameReadOnly(int row) const
{
    return row >= 0 && row < types_.rowCount() && types_.rowState(row) != db::DataSet::RowState::Inserted
           && !IsBlank(types_.originalValue(row, types_.columnIndex(Name)));
}

// Returns the new row, or -1 when refused. The row is only appended here; PostType writes it
// later, once it has a name.
int TBaseUnitData::InsertType()
{
    if (!canEdit_)
        return -1;
    if (const int pending = PendingRow(types_); pending >= 0 && !PostType(pending))
        return -1;
    // Posting the unit now, before the type is appended, leaves ScrollType below with nothing that
    // could make it refuse.
    if (const int pending = PendingRow(units_); pending >= 0 && !PostUnit(pending))
        return -1;
    const int id = dm_.GetNextID(UnitTypeTable, QStringLiteral("id"));
    if (id <= 0) {
        dm_.ShowMsg(QStringLiteral("dmUpdata"), QStringLiteral("err009"));
        return -1;
    }
    const int row = types_.appendRow();
    types_.setValue(row, QStringLiteral("ID"), id);
    dm_.SetCreationFields(types_, row);
    // Comes after the ID is set, because LoadUnits selects the units by the ID of this row.
    ScrollType(row);
    return row;
}

// True also when the row has nothing to save, so callers may call it without checking. On failure
// the edits are not cancelled here; CloseForm and CancelTypeEdits do that.
bool TBaseUnitData::PostType(int row)
{
    if (!IsPending(types_, row))
        return true;
    if (!canEdit_)
        return false;
    if (IsTypeNameReadOnly(row)) // a saved name stays as it was saved
        types_.setValue(row, Name, types_.originalValue(row, types_.columnIndex(Name)));
    const QString name = TypeName(row);
    if (name.trimmed().isEmpty()) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG09"));
        return false;
    }
    if (!CheckFieldSizes(dm_, UnitTypeTable, types_, TypeCaption))
        return false;
    // Read before the save and kept for the log, which must tell a new type from a changed one.
    const bool added = types_.rowState(row) == db::DataSet::RowState::Inserted;
    QString error;
    const SaveResult result = ApplyAtOnce(dm_, types_, UnitTypeTable, {QStringLiteral("ID")}, {}, [&] {
        dm_.LogOperation(added ? 10003 : 10004,
                         dm_.GetMsg(QStringLiteral("dmUpdata"), added ? QStringLiteral("MSG032") : QStringLiteral("MSG034"))
                             + name);
    }, &error);
    if (result == SaveResult::Saved)
        return true;
    ShowWriteFailed(dm_, UnitTypeTable, error);
    return false;
}

bool TBaseUnitData::DeleteType(int row)
{
    if (!canEdit_ || row < 0 || row >= types_.rowCount())
        return false;
    const bool saved = types_.rowState(row) != db::DataSet::RowState::Inserted;
    const int id = TypeID(row);
    db::Connection& conn = dm_.Data_01();
    const auto unitCount = [&] {
        return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM BAS_UNIT_DETAIL WHERE Main_ID = ?"), {id}).toInt();
    };
    // The loaded units may include one not yet saved, which the database count would miss; the
    // count covers types that are not selected. A type never saved needs no query.
    if ((row == typeRow_ && units_.rowCount() > 0) || (saved && unitCount() > 0)) {
        dm_.ShowMsg(QStringLiteral("dmUpdata"), QStringLiteral("err01"));
        return false;
    }
    if (!dm_.Op().confirm(dm_.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err02")), TdmUpdata::ProgramTitle()))
        return false;
    if (!saved) {
        types_.deleteRow(row);
        // The selection stays at the same position or moves to the new last row: deleting row 2 of
        // 3 selects row 1, and deleting the only row gives -1, no selection.
        ScrollType(std::min(row, types_.rowCount() - 1));
        return true;
    }
    // The log names the type as it was saved, whatever has been typed over it since.
    const QString name = types_.originalValue(row, types_.columnIndex(Name)).toString();
    bool hasUnits = false;
    try {
        db::Transaction tx(conn);
        // A unit added meanwhile by someone else keeps its type.
        const int deleted = conn.exec(QStringLiteral("DELETE FROM BAS_UNIT_TYPE WHERE ID = ? AND NOT EXISTS "
                                                     "(SELECT 1 FROM BAS_UNIT_DETAIL d WHERE d.Main_ID = ?)"),
                                      {id, id});
        // No row deleted can mean two things: units have appeared meanwhile, which is a refusal,
        // or the type is already gone, which counts as success but is not logged.
        hasUnits = deleted == 0 && unitCount() > 0;
        if (!hasUnits) {
            if (deleted > 0)
                dm_.LogOperation(10005, dm_.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("MSG033")) + name);
            tx.commit();
        }
    } catch (const db::DbError& e) {
        ShowWriteFailed(dm_, UnitTypeTable, e.message());
        return false;
    }
    // Shown after the block of tx has ended, so that no transaction stays open while the operator
    // reads the message.
    if (hasUnits) {
        dm_.ShowMsg(QStringLiteral("dmUpdata"), QStringLiteral("err01"));
        return false;
    }
    types_.load(conn, QStringLiteral("SELECT * FROM BAS_UNIT_TYPE ORDER BY ID"));
    typeRow_ = -1;
    ScrollType(std::min(row, types_.rowCount() - 1));
    return true;
}

// Turns a typed CHANGE_NUM into a number before the save. Null and values already numeric pass
// untouched, blank text becomes null, " 12.5 " becomes 12.5, and other text brings MSG13 and
// false.
bool TBaseUnitData::ReadChangeNum(int row)
{
    const QVariant value = units_.value(row, ChangeNum);
    if (value.isNull() || value.typeId() != QMetaType::QString)
        return true;
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) {
        units_.setValue(row, ChangeNum, QVariant());
        return true;
    }
    bool ok = false;
    const double number = os::ReadFiniteNumber(text, &ok);
    if (!ok) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG13"));
        return false;
    }
    units_.setValue(row, ChangeNum, number);
    return true;
}

bool TBaseUnitData::UnitNameTaken(int row) const
{
    const int name = units_.columnIndex(Name);
    const int typeId = units_.value(row, QStringLiteral("Main_ID")).toInt();
    // A changed unit that kept its name would find its own saved row in the count below and be
    // reported as a duplicate.
    if (units_.rowState(row) == db::DataSet::RowState::Modified && units_.value(row, name) == units_.originalValue(row, name))
        return false;
    return dm_.Data_01()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM BAS_UNIT_DETAIL WHERE Main_ID = ? AND NAME = ?"),
                       {typeId, units_.value(row, name)})
               .toInt()
           > 0;
}

// Returns the new row, or -1 when refused. The selected type needs a name, and the row takes over
// its ID and name, so both must be settled before the append.
int TBaseUnitData::InsertUnit()
{
    if (!canEdit_)
        return -1;
    if (typeRow_ < 0 || IsBlank(types_.value(typeRow_, Name))) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG11"));
        return -1;
    }
    if (!PostType(typeRow_)) // a unit belongs to a saved type
        return -1;
    if (const int pending = PendingRow(units_); pending >= 0 && !PostUnit(pending))
        return -1;
    const int row = units_.appendRow();
    units_.setValue(row, QStringLiteral("TYPE_NAME"), TypeName(typeRow_));
    units_.setValue(row, QStringLiteral("Main_ID"), TypeID(typeRow_));
    dm_.SetCreationFields(units_, row);
    return row;
}

// Saves one unit after checking name, number and sizes. The type's existence and the name's
// uniqueness are tested in check, which is handed to ApplyAtOnce.
bool TBaseUnitData::PostUnit(int row)
{
    if (!IsPending(units_, row))
        return true;
    if (!canEdit_)
        return false;
    const QString name = units_.value(row, Name).toString();
    if (name.trimmed().isEmpty()) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG10"));
        return false;
    }
    if (!ReadChangeNum(row) || !CheckFieldSizes(dm_, UnitTable, units_, UnitCaption))
        return false;
    const bool added = units_.rowState(row) == db::DataSet::RowState::Inserted;
    const int typeId = units_.value(row, QStringLiteral("Main_ID")).toInt();
    db::Connection& conn = dm_.Data_01();
    // Carries the message key from check to the Refused case below; as long as it is empty, check
    // lets the write go ahead.
    QString refusal;
    const auto check = [&] {
        // The type row stays locked until the unit is written, so that the type cannot go
        // meanwhile and two operators cannot give it the same unit at once.
        db::Query type = conn.query(QStringLiteral("SELECT ID FROM BAS_UNIT_TYPE WHERE ID = ?") + conn.dialect().forUpdate(),
                                    {typeId});
        // The type must be found, and so locked, before the names are counted; counting first
        // would let another operator add the same name in between.
        if (!type.next())
            refusal = QStringLiteral("MSG14");
        else if (UnitNameTaken(row))
            refusal = QStringLiteral("MSG12");
        return refusal.isEmpty();
    };
    const auto log = [&] {
        const auto msg = [&](const char* key) { return dm_.GetMsg(QStringLiteral("dmUpdata"), QString::fromLatin1(key)); };
        // A new unit is logged with its type name, a changed one with its CHANGE_NUM.
        if (added)
            dm_.LogOperation(10003, msg("MSG035") + name + msg("MSG036") + units_.value(row, QStringLiteral("TYPE_NAME")).toString());
        else
            dm_.LogOperation(10004, msg("MSG037") + name + msg("MSG038") + units_.value(row, ChangeNum).toString());
    };
    QString error;
    switch (ApplyAtOnce(dm_, units_, UnitTable, {QStringLiteral("Main_ID"), Name}, check, log, &error)) {
    case SaveResult::Saved:
        return true;
    case SaveResult::Refused:
        dm_.ShowMsg(QString::fromLatin1(Section), refusal);
        return false;
    case SaveResult::Failed:
        break;
    }
    ShowWriteFailed(dm_, UnitTable, error);
    return false;
}

// A saved unit is deleted after a question and written at once; true means that the row is gone.
bool TBaseUnitData::DeleteUnit(int row)
{
    if (!canEdit_ || row < 0 || row >= units_.rowCount())
        return false;
    if (units_.rowState(row) == db::DataSet::RowState::Inserted) {
        units_.deleteRow(row); // never saved: nothing to ask or log
        return true;
    }
    if (!dm_.Op().confirm(dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG15")), TdmUpdata::ProgramTitle()))
        return false;
    const QString name = units_.originalValue(row, units_.columnIndex(Name)).toString();
    units_.deleteRow(row);
    QString error;
    const SaveResult result = ApplyAtOnce(dm_, units_, UnitTable, {QStringLiteral("Main_ID"), Name}, {}, [&] {
        dm_.LogOperation(10005, dm_.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("MSG039")) + name);
    }, &error);
    if (result == SaveResult::Saved)
        return true;
    // Takes back the deletion in the data set, so the unit that is still in the database shows
    // again.
    units_.cancelUpdates();
    ShowWriteFailed(dm_, UnitTable, error);
    return false;
}

void TBaseUnitData::CancelTypeEdits()
{
    types_.cancelUpdates();
    units_.cancelUpdates();
    // Both sets have been cancelled by now, so ScrollType has no unit to post. Cancelled new types
    // shorten the list: with row 3 selected and 3 types left, row 2 is selected.
    ScrollType(std::min(typeRow_, types_.rowCount() - 1));
}

void TBaseUnitData::CancelUnitEdits()
{
    units_.cancelUpdates();
}

// Tells beforehand why PostType would refuse the name, without a message box or a write; empty
// means no objection. Names already saved are passed over, because PostType puts them back anyway.
QString TBaseUnitData::TypeRefusal(int row) const
{
    if (!canEdit_ || !IsPending(types_, row) || IsTypeNameReadOnly(row) || !TypeName(row).trimmed().isEmpty())
        return {};
    return dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG09"));
}

// Goes through name, number and duplicate in the order PostUnit does, but changes nothing in the
// row. Field sizes and the type's existence are left to PostUnit, so an empty answer does not
// promise that the save will succeed.
QString TBaseUnitData::UnitRefusal(int row) const
{
    if (!canEdit_ || !IsPending(units_, row))
        return {};
    const auto msg = [&](const char* key) { return dm_.GetMsg(QString::fromLatin1(Section), QString::fromLatin1(key)); };
    if (units_.value(row, Name).toString().trimmed().isEmpty())
        return msg("MSG10");
    if (const QVariant value = units_.value(row, ChangeNum); value.typeId() == QMetaType::QString) {
        // Blank text is accepted because ReadChangeNum stores it as null.
        bool ok = value.toString().trimmed().isEmpty();
        if (!ok)
            os::ReadFiniteNumber(value.toString().trimmed(), &ok);
        if (!ok)
            return msg("MSG13");
    }
    try {
        if (UnitNameTaken(row))
            return msg("MSG12");
    } catch (const db::DbError& e) {
        // The duplicate check queries the database; its failure is returned as the refusal text
        // instead of being thrown at the caller.
        return e.message();
    }
    return {};
}

// Rows that cannot be saved are dropped, so closing is not held up. The type goes first because
// PostUnit requires its row in the database. The empty types go last: earlier, a new type whose
// first unit was still waiting would be deleted.
void TBaseUnitData::CloseForm()
{
    if (canEdit_) {
        if (const int pending = PendingRow(types_); pending >= 0 && !PostType(pending))
            types_.cancelUpdates();
        if (const int pending = PendingRow(units_); pending >= 0 && !PostUnit(pending))
            units_.cancelUpdates();
    }
    DeleteEmptyTypes();
}

// Removes each type in the table that has no unit, so a type added without units does not outlast
// the form. A database error is only logged and does not stop the closing.
void TBaseUnitData::DeleteEmptyTypes()
{
    try {
        dm_.Data_01().exec(QStringLiteral("DELETE FROM BAS_UNIT_TYPE WHERE NOT EXISTS "
                                          "(SELECT 1 FROM BAS_UNIT_DETAIL d WHERE d.Main_ID = BAS_UNIT_TYPE.ID)"));
    } catch (const db::DbError& e) {
        qCWarning(lcUnits) << "unit types without units were not deleted:" << e.message();
    }
}

} // namespace tarn::basedata
