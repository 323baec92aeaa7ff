/*
 * Builds two order templates from the first saleable items by code, each template taking a slice
 * of that list. Headers, lines and the key reservation are committed together.
 */
#include "DemoTemplates.h"
#include "DemoDay.h"
#include "DemoKeys.h"
#include "DemoText.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace tarn {

void AddDemoTemplates(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_SO_STD_Main")).toInt() > 0)
        return;
    QVariantList items;
    db::Query q = conn.query(QStringLiteral("SELECT ID FROM inv_items WHERE SELL_ITEM_FLAG = 'Y' ORDER BY CODE"));
    // Five items are enough: the templates take two and three of them.
    while (q.next() && items.size() < 5)
        items << q.value(0);
    if (items.isEmpty())
        return;
    struct Template { int id; const char* code; const char* name; const char* description; int from, count; double quantity; };
    const Template templates[] = {{1, "STD-JSQ", "减速机标准配置", "常用减速机两种规格", 0, 2, 5},
                                  {2, "STD-CLX", "齿轮箱标准配置", "齿轮箱整套订货", 2, 3, 10}};
    db::Transaction tx(conn);
    int line = 0;
    for (const Template& t : templates) {
        // With two items the second template would start at position 2, past the end, and is left
        // out. With four it is made with two lines.
        if (t.from >= items.size())
            break; // a template has a line at least
        conn.exec(QStringLiteral("INSERT INTO OM_SO_STD_Main (ID, stdCode, std_NAME, std_DESCRIPTION, CREATION_DATE, CREATED_BY) "
                                 "VALUES (?, ?, ?, ?, ?, 1)"),
                  {t.id, U(t.code), U(t.name), U(t.description), DemoDays(conn).stamp(-38, 10)});
        // The line ID runs on across both templates, 1 to 5 when complete, while the serial number
        // starts again at 10 in each.
        for (int i = 0; i < t.count && t.from + i < items.size(); ++i)
            conn.exec(QStringLiteral("INSERT INTO OM_SO_STD_Detail (ID, MainID, Serial_Num, INV_ITEM_ID, INV_ITEM_CODE, "
                                     "INV_ITEM_NAME, UNIT_CODE, SPECIFICATION, MAP_NO, QUANTITY_NEED) "
                                     "SELECT ?, ?, ?, ID, CODE, NAME, UNIT_OF_ISSUE, SPECIFICATION, MAP_NO, ? "
                                     "FROM inv_items WHERE ID = ?"),
                      {++line, t.id, (i + 1) * 10, t.quantity, items.at(t.from + i)});
    }
    // The IDs above are numbered by this code, so the keys of both tables are reserved before the
    // commit.
    ReserveDemoKeys(conn, {{"OM_SO_STD_Main", "ID"}, {"OM_SO_STD_Detail", "ID"}});
    tx.commit();
}

} // namespace tarn
