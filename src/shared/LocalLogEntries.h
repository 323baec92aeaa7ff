// Several entries of this computer's local log (syslog.ini) written at once, in the section of
// the session date-time: one read and one write of the file instead of one per entry, for runs
// that log an entry per item. Keys and values as TdmUpdata::WriteLocalLog takes them; never fails.
#pragma once
#include <QList>
#include <QString>
#include <utility>

namespace tarn {

class TdmUpdata;

using LocalLogEntry = std::pair<QString, QString>; // key, value

void WriteLocalLogEntries(TdmUpdata& dm, const QList<LocalLogEntry>& entries);

} // namespace tarn
