// Keys of the demo's rows, taken as GetNextID would have taken them.
#pragma once
#include "platform/db/Connection.h"
#include <utility>

namespace tarn {

// The workshops AddDemoCompany makes (HrDept ids).
constexpr int Machining = 8;  // 机加车间
constexpr int Assembly = 9;   // 装配车间

// For each (table, key column): records the table's largest key in ID_PUBLISH, unless a key
// as large is recorded there already or the table is empty.
template <std::size_t N>
void ReserveDemoKeys(db::Connection& conn, const std::pair<const char*, const char*> (&keys)[N])
{
    for (const auto& [table, key] : keys)
        conn.exec(QStringLiteral("INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) SELECT ?, MAX(%1) FROM %2 "
                                 "WHERE NOT EXISTS (SELECT 1 FROM ID_PUBLISH WHERE TABLENAME = ? AND KEY_ID >= "
                                 "(SELECT MAX(%1) FROM %2)) HAVING MAX(%1) IS NOT NULL")
                      .arg(db::CheckIdentifier(QString::fromLatin1(key)), db::CheckIdentifier(QString::fromLatin1(table))),
                  {QString::fromLatin1(table), QString::fromLatin1(table)});
}

} // namespace tarn
