// What the master-data edit forms of base data share: rows edited in a data set are saved one
// at a time, each save applied to the database at once together with what goes with it (its
// operation log), in one transaction.
#pragma once
#include "platform/ui/NavigatorRows.h"
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace tarn { class TdmUpdata; }
namespace tarn::db { class DataSet; }

namespace tarn::basedata {

// The first row with a change not yet saved, and whether a row has one: the navigator's.
using ui::IsPending;
using ui::PendingRow;

// Null, or a text of blanks only.
bool IsBlank(const QVariant& value);
// One of the columns of the row holds a quote character (the remarks and codes that the
// master-data windows refuse so).
bool HasQuote(const db::DataSet& rows, int row, const QStringList& columns);

// The audit columns of a row about to be saved: who changed it, when and in which session
// (LAST_UPDATED_BY, LAST_UPDATE_DATE, LAST_LOGIN_ID) and, for a new row that has none yet, who
// made it and when (CREATED_BY, CREATION_DATE).
void StampRow(TdmUpdata& dm, db::DataSet& rows, int row);

enum class SaveResult {
    Saved,   // written, and the changes are the saved state
    Refused, // the check said no: nothing written, the changes still pending
    Failed,  // a statement failed: nothing written, the changes still pending
};

// In one transaction: runs `check` (reads and row locks that decide whether the save may go on;
// false refuses it), writes every change of the data set to the table (rows found by
// keyColumns) and runs `also` (the operation log). Nothing is shown: the caller tells the
// operator why after the transaction has ended. On Failed, `error` holds the database's reason.
SaveResult ApplyAtOnce(TdmUpdata& dm, db::DataSet& rows, const QString& table, const QStringList& keyColumns,
                       const std::function<bool()>& check, const std::function<void()>& also,
                       QString* error = nullptr);

// ApplyAtOnce; a save that did not happen is told to the operator (ShowWriteFailed). True when
// saved.
bool SaveAtOnce(TdmUpdata& dm, db::DataSet& rows, const QString& table, const QStringList& keyColumns,
                const std::function<bool()>& check = {}, const std::function<void()>& also = {});

// The captions under which the operator knows the columns (column, caption), as the
// refusal of a text too long for its column names them; columns are found regardless of case.
std::function<QString(const QString& column)> CaptionsOf(const QList<QPair<QString, QString>>& captions);

// (dmUpdata, err010): the record was not written (or is still in use); the reason goes to the
// log of the subsystem.
void ShowWriteFailed(TdmUpdata& dm, const QString& table, const QString& error);

} // namespace tarn::basedata
