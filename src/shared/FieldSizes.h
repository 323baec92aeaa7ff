// Texts typed for a column are held to the column's size: the inputs take no more characters
// than the column holds (FieldSize), and a service that writes refuses a longer text before
// anything is written, with (dmUpdata, err026) naming the field (CheckFieldSizes). The sizes
// come from the database itself (db::ColumnFacts of the shared connection).
#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

namespace tarn {

class TdmUpdata;
namespace db { class DataSet; struct TooLong; }

// The caption under which the operator knows a column; empty: the column's name is shown.
using FieldCaption = std::function<QString(const QString& column)>;

// The characters a text column of the table holds; 0 when any number (or not a text column).
int FieldSize(TdmUpdata& dm, const QString& table, const QString& column);

// The text of (dmUpdata, err026) for a value longer than its column, naming the field.
QString TooLongText(TdmUpdata& dm, const db::TooLong& tooLong, const FieldCaption& caption = {});

// True when every value (column, value) fits its column of the table; otherwise the message
// names the first field that does not, and the result is false.
bool CheckFieldSizes(TdmUpdata& dm, const QString& table, const QList<QPair<QString, QVariant>>& values,
                     const FieldCaption& caption = {});
// The same for the inserted and changed values of a data set about to be written to the table.
bool CheckFieldSizes(TdmUpdata& dm, const QString& table, const db::DataSet& rows,
                     const FieldCaption& caption = {});

} // namespace tarn
