// The characteristic definitions (BAS_Check_special): the list the settings form edits, the
// checks a row passes before it is saved, and the unit pick lists.
#pragma once
#include "platform/db/DataSet.h"
#include <QString>
#include <QStringList>

namespace tarn {
class TdmUpdata;
}

namespace tarn::quality {

class CheckDefinitions {
public:
    explicit CheckDefinitions(TdmUpdata& dm);

    db::DataSet& Rows() { return rows_; }
    void Load();
    int Append();
    // The first refusal of a row as its message text, empty when it may be saved: no code,
    // then a value below 0, then a standard value below its negative tolerance.
    QString Refusal(int row) const;
    // Saves the row at once when it passes (else shows the refusal): true when written.
    bool SaveRow(int row);
    // Removes the row from the list; the deletion is written with the other pending changes.
    void DeleteRow(int row);
    // Writes what is pending (deletions, changes); throws db::DbError.
    void SavePending();

    // The unit types, and the units of one type (by its name).
    QStringList UnitTypes();
    QStringList UnitsOfType(const QString& type);
    // The reference tables of the sampling standard, the category text beside each TYPE.
    db::DataSet CodeLetters();
    db::DataSet SamplingValues();

    // "计数值" (0) and "计量值" (1).
    static QStringList TypeChoices();

private:
    TdmUpdata& dm_;
    db::DataSet rows_;
};

} // namespace tarn::quality
