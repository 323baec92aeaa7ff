// Which calendars cover a moment, each day read by the one reading of stored days.
#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

namespace tarn {

namespace db {
class Connection;
}

// The IDs of the calendars meeting `where` (bound by `values`) whose 开始日期 is at or before
// `now` and whose 停用日期 after it, in ID order. A calendar whose day is a text that names no
// day covers nothing; the master schedule, the MRP and APS排程 name such a calendar when they open
// (TdmUpdata::UnreadCalendarDays).
QList<int> CoveringCalendars(db::Connection& conn, const QString& where, const QVariantList& values,
                             const QDateTime& now);

} // namespace tarn
