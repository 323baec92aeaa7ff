// Which number formats show a number as a date or a time: a workbook stores dates as serial
// numbers and only the cell's number format tells them apart.
#pragma once
#include <QString>
#include <QtGlobal>

namespace tarn::sheet {

enum class DateKind : quint8 { None, Date, Time, DateTime };

// A format code as stored in styles.xml ("yyyy-mm-dd", "0.00", "h:mm;@" ...): a date when
// it has d, m or y, a time when it has h or s (an m beside them is minutes), outside quoted
// text, escaped characters and [..] sections other than elapsed time ([h], [mm], [ss]).
DateKind ClassifyFormatCode(const QString& code);
// A format id without a format code in the file: Excel's built-in ones (14-22, 45-47) and
// those that East Asian Excel installations save for their local dates (27-36, 50-58).
DateKind ClassifyBuiltinFormat(int numFmtId);

} // namespace tarn::sheet
