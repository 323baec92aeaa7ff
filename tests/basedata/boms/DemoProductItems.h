// The items the demo's product BOMs are filed with (apps/tarn_admin/DemoProductBoms.cpp): the
// made and subcontracted parts as WIP, the bought ones as PO, from key 100 on.
#pragma once
#include "platform/db/Connection.h"
#include <QString>

namespace tarn::test {

inline void AddDemoProductItems(db::Connection& conn)
{
    const char* made[] = {"20110003", "20210003", "30110003", "20110002", "20210002", "30120002", "30210005", "30120005"};
    const char* bought[] = {"10110003", "10210003", "10310001", "10320001", "10210004", "10320005"};
    int id = 100;
    for (const char* code : made)
        conn.exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE) VALUES (?, ?, ?, 'WIP')"),
                  {id++, QString::fromLatin1(code), QStringLiteral("件%1").arg(id)});
    for (const char* code : bought)
        conn.exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE) VALUES (?, ?, ?, 'PO')"),
                  {id++, QString::fromLatin1(code), QStringLiteral("件%1").arg(id)});
}

} // namespace tarn::test
